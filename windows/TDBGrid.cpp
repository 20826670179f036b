#include "windows/TDBGrid.h"

#include "windows/DataKeys.h"
#include "windows/FocusLeave.h"
#include "windows/Guard.h"
#include "windows/TDBGridIndicator.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {

// The current cell is highlighted only while the grid or its editor has the
// focus; no other cell is ever selected.
class CellDelegate : public QStyledItemDelegate
{
public:
    CellDelegate(QTableView *view, std::function<bool()> focused)
        : QStyledItemDelegate(view), view_(view), focused_(std::move(focused))
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->state &= ~QStyle::State_Selected;
        if (index == view_->currentIndex() && focused_())
            option->state |= QStyle::State_Selected;
    }

private:
    QTableView *view_;
    std::function<bool()> focused_;
};

bool NotEditableType(TFieldType type)
{
    return IsLongDataType(type) || type == ftBytes || type == ftVarBytes || type == ftDataSet
        || type == ftInterface || type == ftIDispatch;
}

} // namespace

TDBGrid::TDBGrid(QWidget *parent)
    : QTableView(parent), link_(new TDataLink(this)), model_(new TDBGridModel(link_, this)),
      indicator_(new TDBGridIndicator(this)), editor_(new TInplaceEdit(this))
{
    setModel(model_);
    setVerticalHeader(indicator_);
    indicator_->setDefaultSectionSize(RowHeight());
    indicator_->setMinimumSectionSize(RowHeight());
    indicator_->Current = [this]() -> std::pair<int, TDataSetState> {
        TDataSet *ds = link_->DataSet();
        return ds ? std::pair(ds->CurrentIndex(), ds->State()) : std::pair(-1, dsInactive);
    };
    connect(indicator_, &TDBGridIndicator::RowPressed, this, Slot([this](int row) {
                setFocus(Qt::MouseFocusReason);
                if (HasFocusWithin())
                    MoveToRow(row);
            }));

    QHeaderView *titles = horizontalHeader();
    titles->setSectionsClickable(false);
    titles->setSectionsMovable(true);
    titles->setHighlightSections(false);
    titles->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setStretchLastSection(false);
    connect(titles, &QHeaderView::sectionResized, this, Slot([this] { editor_->Place(); }));
    connect(titles, &QHeaderView::sectionMoved, this, Slot([this] { editor_->Place(); }));

    setItemDelegate(new CellDelegate(this, [this] { return HasFocusWithin(); }));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAutoScroll(false);
    setTabKeyNavigation(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setTextElideMode(Qt::ElideNone);
    setFocusPolicy(Qt::StrongFocus);
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            Slot([this](int action) { ScrollAction(action); }));

    connect(link_, &TDataLink::StateChanged, this, Slot([this] {
                if (!link_->Active())
                    editor_->Close();
                Follow();
            }));
    connect(link_, &TDataLink::RecordMoved, this, Slot([this] {
                editor_->Close();
                Follow();
            }));
    connect(link_, &TDataLink::DataSetChanged, this, Slot([this] {
                editor_->Close();
                Follow();
            }));
    connect(link_, &TDataLink::FieldChanged, this, Slot([this](TField *field) { FieldChanged(field); }));
    link_->OnUpdateData = [this] { editor_->WriteField(); };

    editor_->installEventFilter(this);
    // A paste from the context menu changes the text without a key.
    connect(editor_, &QLineEdit::textEdited, this, Slot([this] { StartEdit(); }));
}

void TDBGrid::SetDataSource(TDataSource *source)
{
    link_->SetDataSource(source);
    Follow();
}

void TDBGrid::SetColumns(const std::vector<TColumn> &columns)
{
    editor_->Close();
    model_->SetColumns(columns);
    // A column is at least as wide as its title in the font at hand.
    for (int i = 0; i < int(columns.size()); ++i)
        setColumnWidth(i, std::max(columns[i].Width, horizontalHeader()->sectionSizeHint(i)));
    selected_ = NextColumn(-1, 1, true);
    if (selected_ < 0)
        selected_ = 0;
    Follow();
}

bool TDBGrid::HasFocusWithin() const
{
    return hasFocus() || editor_->hasFocus();
}

int TDBGrid::RowHeight() const
{
    return fontMetrics().height() + 4;
}

int TDBGrid::VisibleRowCount() const
{
    return std::max(1, viewport()->height() / RowHeight());
}

// ---------------------------------------------------------------- following

void TDBGrid::Follow()
{
    TDataSet *ds = link_->DataSet();
    if (ds)
        ds->RequestWindowSize(this, VisibleRowCount());
    model_->Refresh();
    // The rows must know their new number before the window's top row can
    // be placed.
    executeDelayedItemsLayout();
    ShowRowWindow();
    ShowRowPosition();
    UpdateCurrentCell();
    indicator_->viewport()->update();
    viewport()->update();
}

void TDBGrid::UpdateCurrentCell()
{
    TDataSet *ds = link_->DataSet();
    const int row = ds ? ds->CurrentIndex() : -1;
    const QModelIndex current = row >= 0 && row < model_->rowCount() && selected_ < model_->columnCount()
        ? model_->index(row, selected_)
        : QModelIndex();
    if (current != currentIndex())
        selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    editor_->Place();
}

void TDBGrid::FieldChanged(TField *field)
{
    TDataSet *ds = link_->DataSet();
    if (!ds)
        return;
    model_->RefreshRow(ds->CurrentIndex());
    editor_->FieldChanged(field);
}

void TDBGrid::resizeEvent(QResizeEvent *event)
{
    Guard([&] {
        QTableView::resizeEvent(event);
        Follow();
    });
}

// The vertical scroll bar does not scroll the rows (ShowRowWindow places
// them); only the horizontal one scrolls the columns.
void TDBGrid::scrollContentsBy(int dx, int)
{
    Guard([&] {
        if (dx)
            QTableView::scrollContentsBy(dx, 0);
        editor_->Place();
    });
}

// The table view sets the vertical scroll bar and the rows' offset to its
// own idea of scrolling whenever it lays out; both are put back.
void TDBGrid::updateGeometries()
{
    Guard([&] {
        QTableView::updateGeometries();
        ShowRowWindow();
        ShowRowPosition();
    });
}

void TDBGrid::ShowRowWindow()
{
    TDataSet *ds = link_->DataSet();
    const int offset = std::max(0, indicator_->sectionPosition(ds ? ds->WindowTop() : 0));
    if (offset == indicator_->offset())
        return;
    indicator_->setOffset(offset);
    viewport()->update();
    editor_->Place();
}

void TDBGrid::ShowRowPosition()
{
    TDataSet *ds = link_->DataSet();
    QScrollBar *bar = verticalScrollBar();
    bar->setRange(0, ds ? std::max(0, ds->DisplayCount() - 1) : 0);
    bar->setPageStep(VisibleRowCount());
    bar->setSingleStep(1);
    bar->setValue(ds ? std::max(0, ds->CurrentIndex()) : 0);
}

// The scroll bar stands for the current row: its steps move by a row, its
// pages by the visible rows, a drag to the row under the thumb; the rows
// shown follow the current row.
void TDBGrid::ScrollAction(int action)
{
    TDataSet *ds = link_->DataSet();
    const auto keepBar = qScopeGuard([this, ds] {
        verticalScrollBar()->setSliderPosition(ds && link_->DataSet() ? std::max(0, ds->CurrentIndex()) : 0);
    });
    if (!ds)
        return;
    const int rows = VisibleRowCount();
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: ds->MoveBy(1); break;
    case QAbstractSlider::SliderSingleStepSub: ds->MoveBy(-1); break;
    case QAbstractSlider::SliderPageStepAdd: ds->MoveBy(rows); break;
    case QAbstractSlider::SliderPageStepSub: ds->MoveBy(-rows); break;
    case QAbstractSlider::SliderToMinimum: ds->First(); break;
    case QAbstractSlider::SliderToMaximum: ds->Last(); break;
    case QAbstractSlider::SliderMove: MoveToRow(verticalScrollBar()->sliderPosition()); break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- keys

void TDBGrid::keyPressEvent(QKeyEvent *event)
{
    Guard([&] {
        if (HandleKey(event)) {
            event->accept();
            return;
        }
        QChar c;
        if (TypedCharacter(event, &c) && link_->DataSet()) {
            ShowEditorChar(event);
            event->accept();
            return;
        }
        event->ignore();
    });
}

bool TDBGrid::HandleKey(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool ctrl = mods & Qt::ControlModifier;
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        if (mods & (Qt::AltModifier | Qt::ControlModifier))
            return false;
        Tab(event->key() == Qt::Key_Tab && !(mods & Qt::ShiftModifier));
        return true;
    }
    TDataSet *ds = link_->DataSet();
    if (!ds)
        return false;
    switch (event->key()) {
    case Qt::Key_Up: PriorRow(); return true;
    case Qt::Key_Down: NextRow(); return true;
    case Qt::Key_PageUp: ds->MoveBy(-VisibleRowCount()); return true;
    case Qt::Key_PageDown: ds->MoveBy(VisibleRowCount()); return true;
    case Qt::Key_Home:
        if (ctrl)
            ds->First();
        else
            SetSelectedIndex(NextColumn(-1, 1, false));
        return true;
    case Qt::Key_End:
        if (ctrl)
            ds->Last();
        else
            SetSelectedIndex(NextColumn(model_->columnCount(), -1, false));
        return true;
    case Qt::Key_Left: SetSelectedIndex(NextColumn(selected_, -1, false)); return true;
    case Qt::Key_Right: SetSelectedIndex(NextColumn(selected_, 1, false)); return true;
    case Qt::Key_Insert:
        if (mods != Qt::NoModifier)
            return false;
        if (ds->CanModify())
            ds->Insert();
        return true;
    case Qt::Key_Delete:
        if (!ctrl)
            return false;
        DeleteRow();
        return true;
    case Qt::Key_F2:
        // An open editor stays as it is, with what was typed.
        if (!EditorMode())
            ShowEditor(false);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (EditorMode()) {
            editor_->WriteField();
            editor_->Close();
        } else {
            ShowEditor(true);
        }
        return true;
    case Qt::Key_Escape:
        // Esc closes an open editor, dropping what was typed into it; with
        // the editor closed it cancels the changes of the row.
        if (EditorMode())
            editor_->Close();
        else
            ds->Cancel();
        return true;
    default:
        return false;
    }
}

// Keys in the cell editor: those that move or end the edit go to the grid,
// the rest edit the text, a change starting the row's edit first.
bool TDBGrid::EditorKey(QKeyEvent *event)
{
    if (editor_->IsGridKey(event))
        return HandleKey(event);
    QChar c;
    if (TypedCharacter(event, &c) && SelectedField() && !SelectedField()->IsValidChar(c)) {
        QApplication::beep();
        return true;
    }
    if (ChangesText(event, false) && !StartEdit())
        return true;
    return false;
}

bool TDBGrid::UntouchedNewRow() const
{
    const TDataSet *ds = link_->DataSet();
    return ds && ds->State() == dsInsert && !ds->Modified() && !editor_->Modified();
}

// Down: the next row; past the last one a new row is appended, unless the
// current row is such a new row that nothing has been typed into yet. A new
// untouched row in the middle goes.
void TDBGrid::NextRow()
{
    TDataSet *ds = link_->DataSet();
    if (UntouchedNewRow()) {
        if (ds->Eof())
            return;
        ds->Cancel();
    } else {
        ds->MoveBy(1);
    }
    if (ds->Eof() && ds->State() == dsBrowse && ds->CanModify())
        ds->Append();
}

// Up: an untouched new row at the end goes; otherwise the previous row.
void TDBGrid::PriorRow()
{
    TDataSet *ds = link_->DataSet();
    if (UntouchedNewRow() && ds->Eof())
        ds->Cancel();
    else
        ds->MoveBy(-1);
}

// Row: a display position. Completing the pending change first may add the
// new row to the rows or drop it, which shifts the rows after it.
void TDBGrid::MoveToRow(int row)
{
    TDataSet *ds = link_->DataSet();
    if (!ds || row == ds->CurrentIndex())
        return;
    const bool inserting = ds->State() == dsInsert;
    const int newRow = ds->CurrentIndex();
    const int count = ds->RecordCount();
    ds->CheckBrowseMode();
    if (inserting && ds->RecordCount() == count && row > newRow)
        --row;
    ds->MoveBy(row - ds->CurrentIndex());
}

void TDBGrid::Tab(bool forward)
{
    TDataSet *ds = link_->DataSet();
    if (!ds)
        return;
    const int column = NextColumn(selected_, forward ? 1 : -1, true);
    if (column >= 0) {
        SetSelectedIndex(column);
        return;
    }
    const int row = ds->CurrentIndex();
    const TDataSetState state = ds->State();
    forward ? NextRow() : PriorRow();
    if (ds->CurrentIndex() != row || ds->State() != state)
        SetSelectedIndex(forward ? NextColumn(-1, 1, true) : NextColumn(model_->columnCount(), -1, true));
}

int TDBGrid::NextColumn(int column, int step, bool fieldOnly) const
{
    Q_ASSERT(step == 1 || step == -1);
    const QHeaderView *titles = horizontalHeader();
    const int count = model_->columnCount();
    int visual = column < 0 ? -1 : column >= count ? count : titles->visualIndex(column);
    for (visual += step; visual >= 0 && visual < count; visual += step) {
        const int logical = titles->logicalIndex(visual);
        if (!fieldOnly || model_->Field(logical))
            return logical;
    }
    return -1;
}

void TDBGrid::SetSelectedIndex(int column)
{
    if (column < 0 || column >= model_->columnCount() || column == selected_)
        return;
    editor_->WriteField();
    editor_->Close();
    selected_ = column;
    UpdateCurrentCell();
    if (currentIndex().isValid()) {
        // For the columns; the current row is always among the rows shown.
        scrollTo(currentIndex());
        ShowRowPosition();
    }
    viewport()->update();
}

void TDBGrid::DeleteRow()
{
    TDataSet *ds = link_->DataSet();
    if (!ds->CanModify() || (ds->State() != dsInsert && ds->IsEmpty()))
        return;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Bestätigung"), QStringLiteral("Datensatz löschen?"),
                    QMessageBox::Ok | QMessageBox::Cancel);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    box.setWindowModality(Qt::ApplicationModal);
    // Centred on the screen, so it has no owner; afterwards the window is
    // active again with the focus where it was.
    const QPointer<QWidget> active = QApplication::activeWindow();
    const QPointer<QWidget> focus = QApplication::focusWidget();
    const int answer = box.exec();
    if (active)
        active->activateWindow();
    if (focus)
        focus->setFocus(Qt::ActiveWindowFocusReason);
    if (answer != QMessageBox::Ok)
        return;
    // The user asked for the row to go: changes being edited go with it,
    // while a new row is just dropped.
    if (ds->State() == dsEdit)
        ds->Cancel();
    ds->Delete();
}

// ---------------------------------------------------------------- editor

bool TDBGrid::CanEditCell() const
{
    const TField *f = SelectedField();
    return link_->DataSet() && f && f->CanModify() && !NotEditableType(f->DataType());
}

bool TDBGrid::StartEdit()
{
    return CanEditCell() && link_->Edit();
}

void TDBGrid::ShowEditor(bool selectAll)
{
    TDataSet *ds = link_->DataSet();
    if (!CanEditCell() || ds->CurrentIndex() < 0)
        return;
    editor_->Open(SelectedField(), selectAll);
}

// A typed character opens the editor and replaces the cell's text; one the
// field cannot hold only beeps.
void TDBGrid::ShowEditorChar(QKeyEvent *event)
{
    QChar c;
    if (!CanEditCell() || !TypedCharacter(event, &c))
        return;
    if (!SelectedField()->IsValidChar(c)) {
        QApplication::beep();
        return;
    }
    if (!StartEdit())
        return;
    ShowEditor(true);
    if (EditorMode())
        QApplication::sendEvent(editor_, event);
}

void TDBGrid::LeaveGrid()
{
    if (UntouchedNewRow()) {
        link_->DataSet()->Cancel();
        return;
    }
    try {
        editor_->WriteField();
    } catch (...) {
        if (EditorMode())
            editor_->setFocus(Qt::OtherFocusReason);
        else
            setFocus(Qt::OtherFocusReason);
        throw;
    }
    editor_->Close();
}

bool TDBGrid::eventFilter(QObject *watched, QEvent *event)
{
    return Guard(true, [&] {
        if (watched == editor_) {
            if (event->type() == QEvent::KeyPress)
                return EditorKey(static_cast<QKeyEvent *>(event));
            if (event->type() == QEvent::FocusOut) {
                viewport()->update();
                if (FocusLeftForSameForm(this))
                    LeaveGrid();
            }
        }
        return QTableView::eventFilter(watched, event);
    });
}

// ---------------------------------------------------------------- mouse, focus

void TDBGrid::mousePressEvent(QMouseEvent *event)
{
    Guard([&] {
        const bool firstClick = focusedByClick_;
        focusedByClick_ = false;
        event->accept();
        // A control that refused to let the focus go keeps it: the click does nothing.
        if (event->button() != Qt::LeftButton || !HasFocusWithin())
            return;
        const QModelIndex cell = indexAt(event->position().toPoint());
        TDataSet *ds = link_->DataSet();
        if (!cell.isValid() || !ds)
            return;
        if (cell.row() == ds->CurrentIndex()) {
            if (cell.column() != selected_)
                SetSelectedIndex(cell.column());
            else if (!firstClick && !EditorMode())
                ShowEditor(true);
            return;
        }
        MoveToRow(cell.row());
        SetSelectedIndex(cell.column());
    });
}

void TDBGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    Guard([&] {
        event->accept();
        const QModelIndex cell = indexAt(event->position().toPoint());
        TDataSet *ds = link_->DataSet();
        if (event->button() == Qt::LeftButton && HasFocusWithin() && ds && cell.isValid()
            && cell.row() == ds->CurrentIndex() && cell.column() == selected_ && !EditorMode())
            ShowEditor(true);
    });
}

void TDBGrid::mouseMoveEvent(QMouseEvent *event) { event->accept(); }
void TDBGrid::mouseReleaseEvent(QMouseEvent *event) { event->accept(); }

// A notch of the wheel moves the current row by one.
void TDBGrid::wheelEvent(QWheelEvent *event)
{
    Guard([&] {
        TDataSet *ds = link_->DataSet();
        if (event->angleDelta().y() == 0 || !ds) {
            QTableView::wheelEvent(event);
            return;
        }
        event->accept();
        wheelRemainder_ += event->angleDelta().y();
        const int steps = wheelRemainder_ / 120;
        wheelRemainder_ -= steps * 120;
        if (steps)
            ds->MoveBy(-steps);
    });
}

void TDBGrid::focusInEvent(QFocusEvent *event)
{
    Guard([&] {
        focusedByClick_ = event->reason() == Qt::MouseFocusReason;
        QTableView::focusInEvent(event);
        UpdateCurrentCell();
        viewport()->update();
    });
}

void TDBGrid::focusOutEvent(QFocusEvent *event)
{
    Guard([&] {
        QTableView::focusOutEvent(event);
        viewport()->update();
        if (FocusLeftForSameForm(this))
            LeaveGrid();
    });
}
