#pragma once

#include "data/KeyIndex.h"
#include "data/SearchCriterion.h"
#include "data/TField.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <vector>

class TDataSet;
struct ResultSet;

// The lookup cursor of a data set, for the row search: the data set's rows
// ordered by each of its key fields (KeyIndex), without copying a row, so
// that a search by an ordered key costs a few steps.
//
// The key fields named by Prepare are ordered on worker threads as soon as
// the data set opens, over the rows as they were at that moment, all at once,
// so that a switch of the key costs nothing. A search that comes before they
// are ready does not wait for them: it passes over the rows as they are now
// (KeyIndex::ScanFirst), which finds the row the ordered key will find. Every
// key ordered so far follows each post, insert and delete, which the data set
// announces row by row (RowStored, RowRemoved); what happens to the rows while
// the workers run is caught up with when their work is taken over. Closing
// the data set lets go of everything.
class LookupIndex : public QObject
{
    Q_OBJECT
public:
    ~LookupIndex() override;

    // The data set's lookup index; made now, with no order, if it has none.
    static LookupIndex &Of(TDataSet &dataSet);

    // The field that orders the data set's rows (its command sorts by it): a
    // search by it finds the first match in the list itself, whatever
    // collation put the list in order. For every other key "first" is first
    // in that key's order.
    void SetListOrderField(const QString &fieldName);
    // The key fields to order from each opening on, before anyone searches;
    // when the data set is open already, from now on. Names that the data
    // set has no text or number field for are passed over.
    void Prepare(const QStringList &keyFields);
    // Whether workers are ordering keys, or have and their keys are not
    // taken over yet: that happens as soon as the event loop gets round to
    // it, or at once for a search that finds them done.
    bool Building() const { return build_.valid(); }

    // The order text: the key field's name as the order was set ("Na2",
    // "[Kurz Bez]"); empty while there is none.
    QString Sort() const { return sort_; }
    // Orders by the field the order text names (case-blind, square brackets
    // around a name with blanks): at once for a key ordered already or one
    // the workers are ordering, else now, after the workers. Only text and
    // number fields have an order here; for any other field, or a closed data
    // set, it raises EDatabaseError and the index has no order.
    void SetSort(const QString &orderText);

    // The first row that satisfies the criterion on the order's key field
    // (KeyIndex::FindFirst); none when no row does. Raises EDatabaseError for
    // a criterion on another field or of any other form.
    std::optional<TBookmark> FindFirst(const QString &criterion);
    // The row FindFirst finds, found by the pass over the rows that answers
    // a search before the keys are ready.
    std::optional<TBookmark> ScanFirst(const QString &criterion) const;

    // What is wrong with the labels or any ordered key against the data
    // set's rows as they are now; empty when nothing is. For tests.
    QString Fault();

private:
    explicit LookupIndex(TDataSet &dataSet);

    struct Key
    {
        QString fieldName;
        std::unique_ptr<KeyIndex> index;
    };
    struct KeyToBuild
    {
        QString fieldName;
        KeyIndex::Kind kind;
        KeyIndex::First first;
        int column;
    };
    struct Built
    {
        std::shared_ptr<KeyIndex::Labels> labels;
        std::vector<Key> keys;
    };

    std::optional<KeyToBuild> KeyFor(const QString &fieldName) const;
    SearchCriterion CriterionOnSortKey(const QString &criterion) const;
    KeyIndex *Kept(const QString &fieldName);
    static Built BuildKeys(std::vector<const char *> records, std::vector<TBookmark> order,
                           std::vector<KeyToBuild> keys, std::shared_ptr<KeyIndex::Labels> labels, std::size_t threads,
                           const KeyIndex::Control &control);
    void StartBuilding();
    void TakeOverBuilt();
    void StopBuilding();
    void Release();
    void Relabel();
    void AssignLabel(TBookmark row);
    void RowStored(TBookmark row);
    void RowRemoved(TBookmark row);

    TDataSet &dataSet_;
    QString listOrderField_;
    QStringList prepared_;
    bool open_ = false;

    QString sort_;
    std::optional<KeyToBuild> sortKey_; // the key the order text names

    // While open and ordered: the rows (kept alive for the keys' texts), the
    // labels shared by all keys, and the keys.
    std::shared_ptr<const ResultSet> result_;
    std::shared_ptr<KeyIndex::Labels> labels_;
    std::vector<Key> keys_;

    // The workers' result to come, the fields they order, what they are told,
    // and the rows stored or removed meanwhile (true: stored), in their order.
    std::future<Built> build_;
    quint64 builds_ = 0; // started so far
    QStringList building_;
    std::shared_ptr<KeyIndex::Control> control_;
    std::vector<std::pair<bool, TBookmark>> missed_;
};
