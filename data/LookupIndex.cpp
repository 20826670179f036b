#include "LookupIndex.h"

#include "SearchCriterion.h"
#include "TDataSet.h"
#include "TextCompare.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t BlockSize = 64;

// A number as a cell or a criterion writes it: whole numbers exactly.
struct Number
{
    bool whole = false;
    qint64 integer = 0;
    double real = 0; // also for whole numbers, for ordering
};

// An optional sign, digits and optionally a point with more digits.
std::optional<Number> ReadNumber(std::string_view s)
{
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    const std::size_t digits = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        ++i;
    if (i == digits)
        return std::nullopt;
    bool fraction = false;
    if (i < s.size() && s[i] == '.') {
        const std::size_t from = ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            fraction = fraction || s[i] != '0';
            ++i;
        }
        if (i == from)
            return std::nullopt;
    }
    if (i != s.size())
        return std::nullopt;
    // from_chars takes no plus sign.
    const char *first = s.data() + (s[0] == '+' ? 1 : 0);
    const char *last = s.data() + s.size();
    Number n;
    if (std::from_chars(first, last, n.real).ec != std::errc())
        return std::nullopt;
    if (!fraction) {
        const char *wholeEnd = std::find(first, last, '.');
        n.whole = std::from_chars(first, wholeEnd, n.integer).ec == std::errc();
    }
    return n;
}

std::optional<Number> CellNumber(const CellView &cell)
{
    Number n;
    switch (cell.type) {
    case Value::Type::Integer:
        n.whole = true;
        n.integer = cell.integer;
        n.real = double(cell.integer);
        return n;
    case Value::Type::Real:
        if (std::isnan(cell.real))
            return std::nullopt;
        n.real = cell.real;
        return n;
    case Value::Type::Text: // decimals travel as text
        return ReadNumber(std::string_view(cell.data, std::size_t(cell.size)));
    default:
        return std::nullopt;
    }
}

// <0, 0, >0 for a whole number against a real one, exactly.
int CompareWholeReal(qint64 i, double d)
{
    if (d >= 9223372036854775808.0)
        return -1;
    if (d < -9223372036854775808.0)
        return 1;
    const double t = std::trunc(d);
    const qint64 ti = qint64(t);
    if (i != ti)
        return i < ti ? -1 : 1;
    const double rest = d - t;
    return rest > 0 ? -1 : rest < 0 ? 1 : 0;
}

int CompareNumbers(const Number &a, const Number &b)
{
    if (a.whole && b.whole)
        return a.integer < b.integer ? -1 : a.integer > b.integer ? 1 : 0;
    if (a.whole)
        return CompareWholeReal(a.integer, b.real);
    if (b.whole)
        return -CompareWholeReal(b.integer, a.real);
    return a.real < b.real ? -1 : a.real > b.real ? 1 : 0;
}

// The bits of a real number as an unsigned number that orders as the reals
// do. Whole numbers beyond 2^53 may share their bits with neighbours; the
// exact comparison settles those.
quint64 NumberHead(double d)
{
    const quint64 bits = std::bit_cast<quint64>(d + 0.0); // -0 as +0
    return (bits >> 63) ? ~bits : bits | (quint64(1) << 63);
}

std::string_view TextOf(const CellView &cell)
{
    return std::string_view(cell.data, std::size_t(cell.size));
}

[[noreturn]] void Unusable(const QString &criterion)
{
    throw EDatabaseError(QStringLiteral("Suchkriterium nicht auswertbar: %1").arg(criterion));
}

} // namespace

LookupIndex::LookupIndex(TDataSet &dataSet) : QObject(&dataSet), dataSet_(dataSet)
{
    connect(&dataSet, &TDataSet::StateChanged, this, [this] {
        if (!dataSet_.Active())
            Release();
    });
    connect(&dataSet, &TDataSet::RowStored, this, &LookupIndex::RowStored);
    connect(&dataSet, &TDataSet::RowRemoved, this, &LookupIndex::RowRemoved);
}

LookupIndex &LookupIndex::Of(TDataSet &dataSet)
{
    if (auto *index = dataSet.findChild<LookupIndex *>(QString(), Qt::FindDirectChildrenOnly))
        return *index;
    return *new LookupIndex(dataSet);
}

void LookupIndex::Release()
{
    sort_.clear();
    fieldName_.clear();
    column_ = -1;
    labelOf_ = {};
    heads_ = {};
    rows_ = {};
    labels_ = {};
    minima_ = {};
    minimaStale_ = true;
}

// ---------------------------------------------------------------- order

void LookupIndex::SetSort(const QString &orderText)
{
    dataSet_.CheckActive();
    const QString name = OrderFieldName(orderText);
    TField *field = dataSet_.FindField(name);
    if (!field)
        dataSet_.DatabaseError(QStringLiteral("Feld '%1' nicht gefunden").arg(name));
    if (!IsTextType(field->DataType()) && !IsNumericType(field->DataType()))
        dataSet_.DatabaseError(QStringLiteral("Nach dem Feld '%1' kann nicht gesucht werden").arg(field->FieldName()));
    try {
        if (sort_.isEmpty())
            Label();
        sort_.clear();
        fieldName_ = field->FieldName();
        column_ = field->ColumnIndex();
        kind_ = IsTextType(field->DataType()) ? Kind::Text : Kind::Number;
        Build();
        sort_ = orderText;
    } catch (...) {
        Release();
        throw;
    }
}

// Spaced evenly, so that many rows can be inserted between two before the
// labels are made again.
void LookupIndex::Label()
{
    const std::size_t count = std::size_t(dataSet_.RecordCount());
    const quint64 gap = std::max<quint64>(1, 0xFFFFFFFFull / (count + 1));
    labelOf_.assign(dataSet_.Result()->rows.idCount(), 0);
    for (std::size_t i = 0; i < count; ++i)
        labelOf_[dataSet_.RowIdAt(int(i))] = quint32(gap * (i + 1));
}

// A new row: a label between those of its neighbours in the data set's order.
void LookupIndex::AssignLabel(TBookmark row)
{
    const int count = dataSet_.RecordCount();
    int at = dataSet_.CurrentIndex();
    if (at < 0 || at >= count || dataSet_.RowIdAt(at) != row) {
        at = 0;
        while (at < count && dataSet_.RowIdAt(at) != row)
            ++at;
    }
    const quint64 before = at > 0 ? labelOf_[dataSet_.RowIdAt(at - 1)] : 0;
    const quint64 after = at + 1 < count ? labelOf_[dataSet_.RowIdAt(at + 1)] : 0x100000000ull;
    if (after - before >= 2) {
        labelOf_[row] = quint32(before + (after - before) / 2);
        return;
    }
    // No room left there: new labels for all, in the same order.
    Label();
    for (std::size_t i = 0; i < rows_.size(); ++i)
        labels_[i] = labelOf_[rows_[i]];
    minimaStale_ = true;
}

void LookupIndex::Build()
{
    struct Entry
    {
        quint64 head;
        quint32 label;
        TBookmark row;
        std::size_t at = 0, size = 0; // a text's folded form in texts
    };
    const RowStore &store = dataSet_.Result()->rows;
    const int count = dataSet_.RecordCount();
    std::vector<Entry> entries;
    entries.reserve(std::size_t(count));
    // Texts folded once, for the order beyond their first eight bytes.
    std::string texts;
    for (int i = 0; i < count; ++i) {
        const TBookmark row = dataSet_.RowIdAt(i);
        if (kind_ == Kind::Text) {
            const CellView cell = store.cell(row, column_);
            if (cell.type != Value::Type::Text)
                continue;
            const std::size_t at = texts.size();
            AppendFolded(texts, TextOf(cell));
            const std::size_t size = texts.size() - at;
            entries.push_back({HeadOfFolded(std::string_view(texts).substr(at, size)), labelOf_[row], row, at, size});
        } else if (const auto head = HeadOf(row)) {
            entries.push_back({*head, labelOf_[row], row});
        }
    }
    const std::string_view all(texts);
    std::sort(entries.begin(), entries.end(), [all](const Entry &a, const Entry &b) {
        if (a.head != b.head)
            return a.head < b.head;
        if (const int c = all.substr(a.at, a.size).compare(all.substr(b.at, b.size)))
            return c < 0;
        return a.label < b.label;
    });
    texts = {};

    heads_.resize(entries.size());
    rows_.resize(entries.size());
    labels_.resize(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        heads_[i] = entries[i].head;
        rows_[i] = entries[i].row;
        labels_[i] = entries[i].label;
    }
    minimaStale_ = true;
}

std::optional<quint64> LookupIndex::HeadOf(TBookmark row) const
{
    const CellView cell = dataSet_.Result()->rows.cell(row, column_);
    if (kind_ == Kind::Text) {
        if (cell.type != Value::Type::Text)
            return std::nullopt;
        return FoldedHead(TextOf(cell));
    }
    const auto number = CellNumber(cell);
    if (!number)
        return std::nullopt;
    return NumberHead(number->real);
}

// Whether an entry orders before the given row: by key, then by label.
bool LookupIndex::Before(std::size_t entry, quint64 head, TBookmark row, quint32 label) const
{
    if (heads_[entry] != head)
        return heads_[entry] < head;
    if (kind_ == Kind::Text) {
        const RowStore &store = dataSet_.Result()->rows;
        const int c = CompareFoldedTexts(TextOf(store.cell(rows_[entry], column_)), TextOf(store.cell(row, column_)));
        if (c != 0)
            return c < 0;
    }
    return labels_[entry] < label;
}

void LookupIndex::AddEntry(TBookmark row)
{
    const auto head = HeadOf(row);
    if (!head)
        return;
    const quint32 label = labelOf_[row];
    std::size_t lo = 0, hi = rows_.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (Before(mid, *head, row, label))
            lo = mid + 1;
        else
            hi = mid;
    }
    heads_.insert(heads_.begin() + std::ptrdiff_t(lo), *head);
    rows_.insert(rows_.begin() + std::ptrdiff_t(lo), row);
    labels_.insert(labels_.begin() + std::ptrdiff_t(lo), label);
    minimaStale_ = true;
}

void LookupIndex::RemoveEntry(TBookmark row)
{
    const auto it = std::find(rows_.begin(), rows_.end(), row);
    if (it == rows_.end())
        return;
    const std::ptrdiff_t at = it - rows_.begin();
    heads_.erase(heads_.begin() + at);
    rows_.erase(it);
    labels_.erase(labels_.begin() + at);
    minimaStale_ = true;
}

// A changed row keeps its label and moves to its new key; a new row gets a
// label first.
void LookupIndex::RowStored(TBookmark row)
{
    if (sort_.isEmpty())
        return;
    if (row >= labelOf_.size() || labelOf_[row] == 0) {
        if (row >= labelOf_.size())
            labelOf_.resize(std::size_t(row) + 1, 0);
        AssignLabel(row);
    } else {
        RemoveEntry(row);
    }
    AddEntry(row);
}

void LookupIndex::RowRemoved(TBookmark row)
{
    if (sort_.isEmpty())
        return;
    RemoveEntry(row);
    if (row < labelOf_.size())
        labelOf_[row] = 0;
}

// ---------------------------------------------------------------- search

// minima_[k][b]: the entry with the smallest label in blocks b to b + 2^k - 1.
void LookupIndex::BuildMinima()
{
    minima_.clear();
    const std::size_t blocks = (labels_.size() + BlockSize - 1) / BlockSize;
    if (blocks == 0) {
        minimaStale_ = false;
        return;
    }
    std::vector<quint32> level(blocks);
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::size_t from = b * BlockSize, to = std::min(labels_.size(), from + BlockSize);
        level[b] = quint32(std::min_element(labels_.begin() + std::ptrdiff_t(from), labels_.begin() + std::ptrdiff_t(to))
                           - labels_.begin());
    }
    minima_.push_back(std::move(level));
    for (std::size_t span = 1; 2 * span <= blocks; span *= 2) {
        const std::vector<quint32> &below = minima_.back();
        std::vector<quint32> next(blocks - 2 * span + 1);
        for (std::size_t b = 0; b < next.size(); ++b) {
            const quint32 x = below[b], y = below[b + span];
            next[b] = labels_[x] <= labels_[y] ? x : y;
        }
        minima_.push_back(std::move(next));
    }
    minimaStale_ = false;
}

// The entry in [from, to) with the smallest label; from < to.
std::size_t LookupIndex::SmallestLabel(std::size_t from, std::size_t to)
{
    if (minimaStale_)
        BuildMinima();
    auto scan = [this](std::size_t a, std::size_t b, std::size_t best) {
        for (std::size_t i = a; i < b; ++i)
            if (labels_[i] < labels_[best])
                best = i;
        return best;
    };
    const std::size_t first = from / BlockSize, last = (to - 1) / BlockSize;
    if (last - first < 2)
        return scan(from + 1, to, from);
    std::size_t best = scan(from + 1, (first + 1) * BlockSize, from);
    best = scan(last * BlockSize, to, best);
    const std::size_t a = first + 1, n = last - a; // whole blocks a .. last - 1
    const int k = std::bit_width(n) - 1;
    const std::size_t x = minima_[std::size_t(k)][a], y = minima_[std::size_t(k)][last - (std::size_t(1) << k)];
    for (const std::size_t candidate : {x, y})
        if (labels_[candidate] < labels_[best])
            best = candidate;
    return best;
}

std::optional<TBookmark> LookupIndex::FindFirst(const QString &criterion)
{
    const SearchCriterion c = SearchCriterion::Parse(criterion);
    if (sort_.isEmpty() || c.fieldName.compare(fieldName_, Qt::CaseInsensitive) != 0)
        Unusable(criterion);
    const RowStore &store = dataSet_.Result()->rows;
    const std::size_t n = rows_.size();

    if (kind_ == Kind::Number) {
        if (!c.delimiter.isNull() || c.test != SearchCriterion::Test::Equals)
            Unusable(criterion);
        const QByteArray digits = c.value.toUtf8();
        const auto wanted = ReadNumber(std::string_view(digits.constData(), std::size_t(digits.size())));
        if (!wanted)
            return std::nullopt;
        const quint64 head = NumberHead(wanted->real);
        for (std::size_t i = std::size_t(std::lower_bound(heads_.begin(), heads_.end(), head) - heads_.begin());
             i < n && heads_[i] == head; ++i) {
            const auto number = CellNumber(store.cell(rows_[i], column_));
            if (number && CompareNumbers(*number, *wanted) == 0)
                return rows_[i];
        }
        return std::nullopt;
    }

    if (c.delimiter.isNull())
        Unusable(criterion);
    const std::string folded = FoldedUtf8(c.value);
    const std::string_view wanted(folded);
    const quint64 head = HeadOfFolded(wanted);
    auto text = [&](std::size_t i) { return TextOf(store.cell(rows_[i], column_)); };

    // The first key not before the value ...
    std::size_t lo = 0, hi = n;
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        const bool before = heads_[mid] != head ? heads_[mid] < head : CompareFolded(text(mid), wanted) < 0;
        if (before)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (c.test == SearchCriterion::Test::Equals) {
        // ... equal keys follow the data set's order.
        if (lo < n && CompareFolded(text(lo), wanted) == 0)
            return rows_[lo];
        return std::nullopt;
    }
    // ... and the keys that begin with it after it, all together.
    const quint64 mask = wanted.size() >= 8 ? ~quint64(0)
                         : wanted.empty()  ? 0
                                           : ~quint64(0) << (8 * (8 - wanted.size()));
    const std::size_t from = lo;
    hi = n;
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        const bool begins = wanted.size() <= 8 ? (heads_[mid] & mask) == head
                                               : heads_[mid] == head && BeginsWithFolded(text(mid), wanted);
        if (begins)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (from == lo)
        return std::nullopt;
    return rows_[SmallestLabel(from, lo)];
}
