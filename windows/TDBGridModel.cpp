#include "windows/TDBGridModel.h"

TDBGridModel::TDBGridModel(const TDataLink *link, QObject *parent) : QAbstractTableModel(parent), link_(link)
{
    Q_ASSERT(link);
}

void TDBGridModel::SetColumns(const std::vector<TColumn> &columns)
{
    beginResetModel();
    columns_ = columns;
    fields_.assign(columns_.size(), nullptr);
    rows_ = 0;
    endResetModel();
    Refresh();
}

TField *TDBGridModel::Field(int column) const
{
    return column >= 0 && column < int(fields_.size()) ? fields_[column].data() : nullptr;
}

void TDBGridModel::Refresh()
{
    TDataSet *ds = link_->DataSet();
    for (size_t i = 0; i < columns_.size(); ++i)
        fields_[i] = ds ? ds->FindField(columns_[i].FieldName) : nullptr;

    // Which rows came or went does not matter to a view that reads every
    // cell anew; only the count must agree.
    const int rows = ds ? ds->DisplayCount() : 0;
    if (rows > rows_) {
        beginInsertRows(QModelIndex(), rows_, rows - 1);
        rows_ = rows;
        endInsertRows();
    } else if (rows < rows_) {
        beginRemoveRows(QModelIndex(), rows, rows_ - 1);
        rows_ = rows;
        endRemoveRows();
    }
    if (!columns_.empty()) {
        if (rows_ > 0)
            emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    }
}

void TDBGridModel::RefreshRow(int row)
{
    if (row >= 0 && row < rows_ && !columns_.empty())
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int TDBGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int TDBGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

// Row: a display position. While inserting, the new row stands at the
// current position and the rows from there on come one later.
QString TDBGridModel::CellText(int row, const TField *field) const
{
    TDataSet *ds = link_->DataSet();
    Q_ASSERT(ds && field); // asked for a cell of an open data set's field
    const int current = ds->CurrentIndex();
    if (row == current && ds->IsEditing())
        return field->DisplayText();
    const int dataRow = ds->State() == dsInsert && row > current ? row - 1 : row;
    if (dataRow < 0 || dataRow >= ds->RecordCount())
        return QString();
    return field->DisplayTextAt(ds->RowIdAt(dataRow));
}

QVariant TDBGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows_ || !link_->DataSet())
        return {};
    const TField *field = Field(index.column());
    if (!field)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return CellText(index.row(), field);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(field->Alignment());
    default:
        return {};
    }
}

// The stored title, else the field's label as the data set names it, else
// the column's field name.
QVariant TDBGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole) {
        const TColumn &c = columns_[section];
        if (!c.Title.isEmpty())
            return c.Title;
        if (const TField *f = Field(section))
            return f->DisplayLabel();
        return c.FieldName;
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

Qt::ItemFlags TDBGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
