#include "data/LookupIndex.h"

#include "data/TDataSet.h"
#include "data/client/Messages.h"

#include <QScopeGuard>
#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>

namespace {

std::size_t AllThreads()
{
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace

LookupIndex::LookupIndex(TDataSet &dataSet) : QObject(&dataSet), dataSet_(dataSet), open_(dataSet.Active())
{
    connect(&dataSet, &TDataSet::StateChanged, this, [this] {
        if (dataSet_.Active() == open_)
            return;
        open_ = dataSet_.Active();
        if (open_)
            StartBuilding();
        else
            Release();
    });
    connect(&dataSet, &TDataSet::RowStored, this, &LookupIndex::RowStored);
    connect(&dataSet, &TDataSet::RowRemoved, this, &LookupIndex::RowRemoved);
}

// The workers read only what they were given, and the rows stay alive for
// them; they are told to stop and waited for.
LookupIndex::~LookupIndex()
{
    StopBuilding();
}

LookupIndex &LookupIndex::Of(TDataSet &dataSet)
{
    if (auto *index = dataSet.findChild<LookupIndex *>(QString(), Qt::FindDirectChildrenOnly))
        return *index;
    return *new LookupIndex(dataSet);
}

void LookupIndex::SetListOrderField(const QString &fieldName)
{
    listOrderField_ = fieldName;
}

void LookupIndex::Prepare(const QStringList &keyFields)
{
    prepared_ = keyFields;
    if (open_)
        StartBuilding();
}

std::optional<LookupIndex::KeyToBuild> LookupIndex::KeyFor(const QString &fieldName) const
{
    const TField *field = dataSet_.FindField(fieldName);
    if (!field || (!IsTextType(field->DataType()) && !IsNumericType(field->DataType())))
        return std::nullopt;
    const bool inList = field->FieldName().compare(listOrderField_, Qt::CaseInsensitive) == 0;
    return KeyToBuild{field->FieldName(), IsTextType(field->DataType()) ? KeyIndex::Kind::Text : KeyIndex::Kind::Number,
                      inList ? KeyIndex::First::InList : KeyIndex::First::InKeyOrder, field->ColumnIndex()};
}

// On a worker, or inline: new labels from the order unless labels are
// given, then every key on threads of its own, all of them on about as many
// threads as given.
LookupIndex::Built LookupIndex::BuildKeys(std::vector<const char *> records, std::vector<TBookmark> order,
                                          std::vector<KeyToBuild> keys, std::shared_ptr<KeyIndex::Labels> labels,
                                          std::size_t threads, const KeyIndex::Control &control)
{
    Built built;
    if (!labels) {
        labels = std::make_shared<KeyIndex::Labels>(records.size(), 0);
        const quint64 gap = std::numeric_limits<quint64>::max() / (order.size() + 1);
        for (std::size_t i = 0; i < order.size(); ++i)
            (*labels)[order[i]] = gap * (i + 1);
    }
    built.labels = labels;
    const auto idCount = TBookmark(records.size());
    const std::size_t perKey = std::max<std::size_t>(1, threads / std::max<std::size_t>(1, keys.size()));
    auto build = [&](const KeyToBuild &k) {
        auto index = std::make_unique<KeyIndex>(k.kind, k.first, k.column, labels);
        const int column = k.column;
        index->Build(
            order, idCount, [&records, column](TBookmark row) { return RowStore::cellOf(records[row], column); },
            perKey, control);
        return index;
    };
    std::vector<std::future<std::unique_ptr<KeyIndex>>> others;
    for (std::size_t i = 1; i < keys.size(); ++i)
        others.push_back(std::async(std::launch::async, build, keys[i]));
    if (!keys.empty())
        built.keys.push_back({keys[0].fieldName, build(keys[0])});
    for (std::size_t i = 1; i < keys.size(); ++i)
        built.keys.push_back({keys[i].fieldName, others[i - 1].get()});
    return built;
}

void LookupIndex::StartBuilding()
{
    if (!open_ || Building())
        return;
    std::vector<KeyToBuild> keys;
    for (const QString &name : prepared_) {
        const auto key = KeyFor(name);
        if (!key)
            continue;
        auto same = [&](const auto &k) { return k.fieldName == key->fieldName; };
        if (std::none_of(keys_.begin(), keys_.end(), same) && std::none_of(keys.begin(), keys.end(), same))
            keys.push_back(*key);
    }
    if (keys.empty())
        return;
    result_ = dataSet_.SharedResult();
    if (!keys_.empty()) {
        // Added to keys that are kept already, with their labels.
        Built built = BuildKeys(result_->rows.records(), dataSet_.RowOrder(), keys, labels_, AllThreads(), {});
        for (Key &k : built.keys)
            keys_.push_back(std::move(k));
        return;
    }
    control_ = std::make_shared<KeyIndex::Control>();
    for (const KeyToBuild &k : keys)
        building_ << k.fieldName;
    // Half the machine's threads, so that the program's own thread and a
    // search that passes over the rows meanwhile keep the other half. The
    // keys are taken over on this thread once it gets round to it; a build
    // stopped meanwhile is followed by a later one or none.
    auto takeOver = [this, build = ++builds_] {
        if (build == builds_)
            TakeOverBuilt();
    };
    auto work = [this, takeOver, result = result_, records = result_->rows.records(), order = dataSet_.RowOrder(), keys,
                 control = control_]() mutable {
        Built built =
            BuildKeys(std::move(records), std::move(order), std::move(keys), nullptr, AllThreads() / 2, *control);
        (void)result; // the rows, held until the keys are built
        QMetaObject::invokeMethod(this, takeOver, Qt::QueuedConnection);
        return built;
    };
    build_ = std::async(std::launch::async, std::move(work));
}

void LookupIndex::TakeOverBuilt()
{
    if (!Building())
        return;
    Built built = build_.get();
    control_.reset();
    building_.clear();
    labels_ = std::move(built.labels);
    for (Key &k : built.keys)
        keys_.push_back(std::move(k));
    const auto missed = std::move(missed_);
    missed_.clear();
    for (const auto &[stored, row] : missed)
        stored ? RowStored(row) : RowRemoved(row);
}

void LookupIndex::StopBuilding()
{
    if (!Building())
        return;
    control_->cancel.store(true);
    build_.wait();
    build_ = {};
    control_.reset();
    building_.clear();
    missed_.clear();
}

void LookupIndex::Release()
{
    StopBuilding();
    sort_.clear();
    sortKey_.reset();
    keys_.clear();
    labels_.reset();
    result_.reset();
}

// ---------------------------------------------------------------- order

void LookupIndex::SetSort(const QString &orderText)
{
    dataSet_.CheckActive();
    const QString name = OrderFieldName(orderText);
    TField *field = dataSet_.FindField(name);
    if (!field)
        dataSet_.DatabaseError(messages::FieldNotFound.arg(name));
    sort_.clear();
    sortKey_.reset();
    const auto key = KeyFor(field->FieldName());
    if (!key)
        dataSet_.DatabaseError(QStringLiteral("Nach dem Feld '%1' kann nicht gesucht werden").arg(field->FieldName()));
    if (!Kept(key->fieldName) && !building_.contains(key->fieldName)) {
        TakeOverBuilt();
        if (!labels_)
            Relabel();
        result_ = dataSet_.SharedResult();
        Built built = BuildKeys(result_->rows.records(), dataSet_.RowOrder(), {*key}, labels_, AllThreads(), {});
        keys_.push_back(std::move(built.keys.front()));
    }
    sortKey_ = key;
    sort_ = orderText;
}

KeyIndex *LookupIndex::Kept(const QString &fieldName)
{
    auto it = std::find_if(keys_.begin(), keys_.end(), [&](const Key &k) { return k.fieldName == fieldName; });
    return it == keys_.end() ? nullptr : it->index.get();
}

// Spaced evenly, so that many rows can be inserted between two before the
// labels are made again. In place: the keys share them.
void LookupIndex::Relabel()
{
    if (!labels_)
        labels_ = std::make_shared<KeyIndex::Labels>();
    const std::size_t count = std::size_t(dataSet_.RecordCount());
    const quint64 gap = std::numeric_limits<quint64>::max() / (count + 1);
    labels_->assign(dataSet_.Result()->rows.idCount(), 0);
    for (std::size_t i = 0; i < count; ++i)
        (*labels_)[dataSet_.RowIdAt(int(i))] = gap * (i + 1);
}

// A new row: a label between those of its neighbours in the data set's
// order; new labels for all, in the same order, where there is no room.
void LookupIndex::AssignLabel(TBookmark row)
{
    const int count = dataSet_.RecordCount();
    int at = dataSet_.CurrentIndex();
    if (at < 0 || at >= count || dataSet_.RowIdAt(at) != row) {
        at = 0;
        while (at < count && dataSet_.RowIdAt(at) != row)
            ++at;
        if (at == count)
            return; // gone again
    }
    // Rows added while the keys were being ordered may still have none:
    // the neighbours are the nearest rows that have one.
    const KeyIndex::Labels &labels = *labels_;
    auto labelAt = [&](int i) {
        return TBookmark(dataSet_.RowIdAt(i)) < labels.size() ? labels[dataSet_.RowIdAt(i)] : 0;
    };
    int previous = at - 1, next = at + 1;
    while (previous >= 0 && labelAt(previous) == 0)
        --previous;
    while (next < count && labelAt(next) == 0)
        ++next;
    const quint64 before = previous >= 0 ? labelAt(previous) : 0;
    const quint64 after = next < count ? labelAt(next) : std::numeric_limits<quint64>::max();
    if (after - before >= 2)
        (*labels_)[row] = before + (after - before) / 2;
    else
        Relabel();
}

// A changed row keeps its label and moves to its new key; a new row gets a
// label first.
void LookupIndex::RowStored(TBookmark row)
{
    if (Building()) {
        missed_.emplace_back(true, row);
        return;
    }
    if (keys_.empty())
        return;
    if (row >= labels_->size())
        labels_->resize(std::size_t(row) + 1, 0);
    if ((*labels_)[row] == 0) {
        AssignLabel(row);
        if ((*labels_)[row] == 0)
            return;
    }
    const RowStore &store = dataSet_.Result()->rows;
    for (Key &k : keys_) {
        k.index->Remove(row);
        k.index->Add(row, store.cell(row, k.index->Column()));
    }
}

void LookupIndex::RowRemoved(TBookmark row)
{
    if (Building()) {
        missed_.emplace_back(false, row);
        return;
    }
    for (Key &k : keys_)
        k.index->Remove(row);
    if (labels_ && row < labels_->size())
        (*labels_)[row] = 0;
}

// ---------------------------------------------------------------- search

SearchCriterion LookupIndex::CriterionOnSortKey(const QString &criterion) const
{
    SearchCriterion c = SearchCriterion::Parse(criterion);
    if (!sortKey_ || c.fieldName.compare(sortKey_->fieldName, Qt::CaseInsensitive) != 0)
        throw EDatabaseError(messages::CriterionUnusable.arg(criterion));
    return c;
}

std::optional<TBookmark> LookupIndex::FindFirst(const QString &criterion)
{
    const SearchCriterion c = CriterionOnSortKey(criterion);
    KeyIndex *index = Kept(sortKey_->fieldName);
    if (!index) {
        // Being ordered: the workers' result if it has come, else the pass.
        if (Building() && build_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return ScanFirst(criterion);
        TakeOverBuilt();
        index = Kept(sortKey_->fieldName);
        Q_ASSERT(index);
    }
    return index->FindFirst(c);
}

std::optional<TBookmark> LookupIndex::ScanFirst(const QString &criterion) const
{
    const SearchCriterion c = CriterionOnSortKey(criterion);
    // The workers, reading the same rows, would halve the bandwidth the pass has.
    if (control_)
        control_->pause.store(true);
    const auto resume = qScopeGuard([this] {
        if (control_)
            control_->pause.store(false);
    });
    return KeyIndex::ScanFirst(sortKey_->kind, sortKey_->first, c, dataSet_.RowOrder(), dataSet_.Result()->rows,
                               sortKey_->column);
}

QString LookupIndex::Fault()
{
    TakeOverBuilt();
    if (keys_.empty())
        return {};
    const std::vector<TBookmark> &order = dataSet_.RowOrder();
    quint64 previous = 0;
    for (const TBookmark row : order) {
        const quint64 label = row < labels_->size() ? (*labels_)[row] : 0;
        if (label <= previous)
            return QStringLiteral("Zeile %1: Marke nicht in der Reihenfolge der Liste").arg(row);
        previous = label;
    }
    const RowStore &store = dataSet_.Result()->rows;
    for (const Key &k : keys_) {
        const int column = k.index->Column();
        const QString fault = k.index->Fault(order, [&](TBookmark row) { return store.cell(row, column); });
        if (!fault.isEmpty())
            return k.fieldName + QStringLiteral(": ") + fault;
    }
    return {};
}
