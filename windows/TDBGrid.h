#pragma once

#include "windows/TDBGridModel.h"
#include "windows/TInplaceEdit.h"

#include <QTableView>

class TDBGridIndicator;

// A data grid over a data source: a title row, an indicator column that
// marks the current row, one row per row of the data set. The rows shown
// are the data set's row window: the grid asks for as many rows as it can
// show whole and scrolls to wherever the data set puts the window; every
// move goes through the data set, so the current row is the data set's.
//
// It behaves as a grid with the default options: cells are edited in place
// by a TInplaceEdit (it opens by typing, F2 or Enter and closes with Enter or
// Esc, a second Esc cancels the row), Insert and moving down or tabbing past
// the last row add rows, an untouched new row goes again when left,
// Ctrl+Delete deletes after a confirmation, Tab moves between cells and never
// leaves the grid, columns can be resized and moved, the current cell is
// highlighted only while the grid has the focus.
class TDBGrid : public QTableView
{
    Q_OBJECT
public:
    explicit TDBGrid(QWidget *parent);

    TDataSource *DataSource() const { return link_->DataSource(); }
    void SetDataSource(TDataSource *source);
    void SetColumns(const std::vector<TColumn> &columns);
    const std::vector<TColumn> &Columns() const { return model_->Columns(); }
    TDBGridModel *Model() const { return model_; }

    // The current column (a column of Columns()) and its field.
    int SelectedIndex() const { return selected_; }
    // Writes the cell editor's text into its field first.
    void SetSelectedIndex(int column);
    TField *SelectedField() const { return model_->Field(selected_); }

    bool EditorMode() const { return editor_->IsOpen(); }
    TInplaceEdit *InplaceEditor() const { return editor_; }
    // Rows that fit whole between the title row and the bottom.
    int VisibleRowCount() const;
    int RowHeight() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool HasFocusWithin() const;
    void Follow();
    // The rows shown are the data set's row window; the vertical scroll bar
    // stands for the current row among all rows. The two are set apart.
    void ShowRowWindow();
    void ShowRowPosition();
    void UpdateCurrentCell();
    void FieldChanged(TField *field);

    bool HandleKey(QKeyEvent *event);
    bool EditorKey(QKeyEvent *event);
    // A new row nothing has been typed into, in the row or in the editor.
    bool UntouchedNewRow() const;
    void NextRow();
    void PriorRow();
    void MoveToRow(int row);
    void Tab(bool forward);
    void DeleteRow();
    void ScrollAction(int action);
    // The next column from column in visual order (step +1 or -1); with
    // fieldOnly only columns that have a field. -1 when there is none.
    int NextColumn(int column, int step, bool fieldOnly) const;

    bool CanEditCell() const;
    bool StartEdit();
    void ShowEditor(bool selectAll);
    void ShowEditorChar(QKeyEvent *event);
    // The focus went to another control of the window.
    void LeaveGrid();

    TDataLink *link_;
    TDBGridModel *model_;
    TDBGridIndicator *indicator_;
    TInplaceEdit *editor_;
    int selected_ = 0;
    bool focusedByClick_ = false;
    int wheelRemainder_ = 0;
};
