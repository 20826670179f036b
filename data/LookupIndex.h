#pragma once

#include "TField.h"

#include <QObject>
#include <QString>
#include <optional>
#include <vector>

class TDataSet;

// The lookup cursor of a data set, for the row search: the data set's rows
// ordered by one key field, without copying a row. It holds bookmarks in key
// order (text as TextCompare orders it, numbers by value; rows with equal
// keys in the data set's own order) and the data set's own order as labels,
// so that a search costs a few steps in the index, never a pass over the
// rows. Made at the data set's first search, it follows every post, insert
// and delete, and lets go of everything when the data set closes.
class LookupIndex : public QObject
{
    Q_OBJECT
public:
    // The data set's lookup index; made now, with no order, if it has none.
    static LookupIndex &Of(TDataSet &dataSet);

    // The order text: the key field's name as the order was set ("Na2",
    // "[Kurz Bez]"); empty while there is none.
    QString Sort() const { return sort_; }
    // Orders the rows by the field the order text names (case-blind, square
    // brackets around a name with blanks). Only text and number fields have
    // an order here; for any other field, or a closed data set, it raises
    // EDatabaseError and the index has no order.
    void SetSort(const QString &orderText);

    // The row that the data set's own order puts first among the rows that
    // satisfy the criterion; none when no row does. For a text that a key
    // begins with, that is the first such row of the list even where the
    // list was sorted by another collation than ours. The criterion must be
    // on the order's key field: " like " or "=" with a delimited text on a
    // text field, "=" with a bare number on a number field; a bare value that
    // writes no number matches no row. Raises EDatabaseError for a criterion
    // of any other form.
    std::optional<TBookmark> FindFirst(const QString &criterion);

private:
    explicit LookupIndex(TDataSet &dataSet);

    enum class Kind { Text, Number };

    void Release();
    void Label();
    void AssignLabel(TBookmark row);
    void Build();
    std::optional<quint64> HeadOf(TBookmark row) const;
    bool Before(std::size_t entry, quint64 head, TBookmark row, quint32 label) const;
    void AddEntry(TBookmark row);
    void RemoveEntry(TBookmark row);
    void RowStored(TBookmark row);
    void RowRemoved(TBookmark row);
    void BuildMinima();
    std::size_t SmallestLabel(std::size_t from, std::size_t to);

    TDataSet &dataSet_;
    QString sort_;
    QString fieldName_;
    int column_ = -1;
    Kind kind_ = Kind::Text;

    // By row id: the row's place in the data set's own order, as a number
    // that orders as the rows do (0: not a row of the data set). New rows
    // get a number between their neighbours'.
    std::vector<quint32> labelOf_;

    // The entries in key order: the key's first eight bytes (text) or its
    // order-keeping number bits, the row and its label. Rows whose key can
    // match nothing (NULL) have no entry.
    std::vector<quint64> heads_;
    std::vector<TBookmark> rows_;
    std::vector<quint32> labels_;

    // The smallest label over runs of blocks of entries, for the first row of
    // a range of keys; made again at the next search after a change.
    std::vector<std::vector<quint32>> minima_;
    bool minimaStale_ = true;
};
