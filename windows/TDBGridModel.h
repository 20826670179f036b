#pragma once

#include "data/TDataLink.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <vector>

// One column of a data grid: the field it shows, found by name without
// regard to case, its stored title (empty: none) and its width in pixels.
struct TColumn
{
    QString FieldName;
    QString Title;
    int Width = 64;
};

// The rows of a data source's data set as the grid shows them: every row in
// the data set's order, plus the new row while inserting. Cells are read
// only when the view asks, so only the visible rows cost anything. The
// current row shows its edit buffer.
class TDBGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The rows of the data set the grid's link follows.
    TDBGridModel(const TDataLink *link, QObject *parent);

    void SetColumns(const std::vector<TColumn> &columns);
    const std::vector<TColumn> &Columns() const { return columns_; }
    // The column's field; null when the data set is closed or lacks it.
    TField *Field(int column) const;

    // Follows the data set after any notification: its fields, its number
    // of rows; every shown cell may have changed.
    void Refresh();
    // A value of the current row changed.
    void RefreshRow(int row);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QString CellText(int row, const TField *field) const;

    const TDataLink *link_;
    std::vector<TColumn> columns_;
    std::vector<QPointer<TField>> fields_;
    int rows_ = 0;
};
