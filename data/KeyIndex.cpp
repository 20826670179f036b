#include "data/KeyIndex.h"

#include "data/TextCompare.h"
#include "data/client/DecimalText.h"
#include "data/client/Exception.h"
#include "data/client/Latin1GeneralOrder.h"
#include "data/client/Messages.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <thread>

namespace {

// Blocks are made this full and split in two when they outgrow twice that.
constexpr std::size_t BlockSize = 512;

std::string_view TextOf(const CellView &cell)
{
    return std::string_view(cell.data, std::size_t(cell.size));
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

// The bits of a real number as an unsigned number that orders as the reals
// do. Whole numbers beyond 2^53 may share their bits with neighbours; the
// exact comparison settles those.
quint64 NumberHead(double d)
{
    const quint64 bits = std::bit_cast<quint64>(d + 0.0); // -0 as +0
    return (bits >> 63) ? ~bits : bits | (quint64(1) << 63);
}

[[noreturn]] void Unusable(const SearchCriterion &c)
{
    throw EDatabaseError(messages::CriterionUnusable.arg(c.fieldName));
}

using Number = KeyIndex::Number;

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

// Decimal text as a number; a criterion is typed so too.
std::optional<Number> ReadNumber(std::string_view s)
{
    const std::optional<DecimalNumber> n = readDecimal(QByteArrayView(s.data(), qsizetype(s.size())));
    if (!n)
        return std::nullopt;
    return Number{n->whole, n->integer, n->real};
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
        return ReadNumber(TextOf(cell));
    default:
        return std::nullopt;
    }
}

} // namespace

KeyIndex::KeyIndex(Kind kind, First first, int column, std::shared_ptr<const Labels> labels)
    : kind_(kind), first_(first), column_(column), labels_(std::move(labels))
{
}

void KeyIndex::grow(RowId idCount)
{
    if (blockOf_.size() >= idCount)
        return;
    blockOf_.resize(idCount, nullptr);
    if (kind_ == Kind::Text)
        text_.resize(idCount);
    else
        number_.resize(idCount);
}

// The row's key from its cell; false when the cell has none.
bool KeyIndex::keyOf(RowId row, const CellView &cell, quint64 &head)
{
    if (kind_ == Kind::Text) {
        if (cell.type != Value::Type::Text)
            return false;
        text_[row] = TextOf(cell);
        head = FoldedHead(text_[row]);
        return true;
    }
    const auto n = CellNumber(cell);
    if (!n)
        return false;
    number_[row] = *n;
    head = NumberHead(n->real);
    return true;
}

// The order of the entries: by key as the search reads it, then in the list.
bool KeyIndex::before(const Entry &a, const Entry &b) const
{
    if (a.head != b.head)
        return a.head < b.head;
    int c = 0;
    if (kind_ == Kind::Text) {
        c = CompareFoldedTexts(text_[a.row], text_[b.row]);
    } else {
        const Number &x = number_[a.row], &y = number_[b.row];
        c = CompareNumbers(x, y);
    }
    if (c != 0)
        return c < 0;
    return label(a.row) < label(b.row);
}

// Which of two matches the search takes.
bool KeyIndex::firstBefore(RowId a, RowId b) const
{
    if (first_ == First::InKeyOrder) {
        int c = 0;
        if (kind_ == Kind::Text) {
            const std::string_view x = text_[a], y = text_[b];
            c = latin1GeneralCompare(x.data(), qsizetype(x.size()), y.data(), qsizetype(y.size()));
        } else {
            const Number &x = number_[a], &y = number_[b];
            c = CompareNumbers(x, y);
        }
        if (c != 0)
            return c < 0;
    }
    return label(a) < label(b);
}

void KeyIndex::findFirstOfBlock(Block &block) const
{
    RowId first = block.entries.front().row;
    for (const Entry &e : block.entries)
        if (firstBefore(e.row, first))
            first = e.row;
    block.first = first;
}

void KeyIndex::build(const std::vector<RowId> &rows, RowId idCount, const std::function<CellView(RowId)> &cellAt,
                     const std::atomic_bool &cancel)
{
    grow(idCount);
    struct Sortable
    {
        quint64 head;
        quint64 label;
        RowId row;
        quint32 size = 0;              // of the folded text
        const char *folded = nullptr;  // the text folded once, for the order beyond its head
    };
    struct Part
    {
        std::vector<Sortable> entries;
        std::string folded;
    };
    auto less = [this](const Sortable &a, const Sortable &b) {
        if (a.head != b.head)
            return a.head < b.head;
        int c = 0;
        if (kind_ == Kind::Text)
            c = std::string_view(a.folded, a.size).compare(std::string_view(b.folded, b.size));
        else
            c = CompareNumbers(number_[a.row], number_[b.row]);
        if (c != 0)
            return c < 0;
        return a.label < b.label;
    };
    // The rows in parts, each read, folded and sorted on a thread of its
    // own; then merged two by two, also side by side.
    const std::size_t parts = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
    const std::size_t per = (rows.size() + parts - 1) / parts;
    std::vector<Part> part(parts);
    auto sortPart = [&](std::size_t p) {
        Part &into = part[p];
        const std::size_t from = std::min(rows.size(), p * per), to = std::min(rows.size(), from + per);
        into.entries.reserve(to - from);
        std::vector<std::size_t> at;
        for (std::size_t i = from; i < to; ++i) {
            if (i % 65536 == 0 && cancel.load(std::memory_order_relaxed))
                return;
            const RowId row = rows[i];
            quint64 head = 0;
            if (!keyOf(row, cellAt(row), head))
                continue;
            into.entries.push_back({head, label(row), row});
            if (kind_ == Kind::Text) {
                at.push_back(into.folded.size());
                AppendFolded(into.folded, text_[row]);
            }
        }
        if (kind_ == Kind::Text) {
            at.push_back(into.folded.size());
            for (std::size_t i = 0; i < into.entries.size(); ++i) {
                into.entries[i].folded = into.folded.data() + at[i];
                into.entries[i].size = quint32(at[i + 1] - at[i]);
            }
        }
        std::sort(into.entries.begin(), into.entries.end(), less);
    };
    auto inParallel = [](std::size_t count, const std::function<void(std::size_t)> &work) {
        std::vector<std::thread> threads;
        for (std::size_t i = 1; i < count; ++i)
            threads.emplace_back(work, i);
        if (count > 0)
            work(0);
        for (std::thread &t : threads)
            t.join();
    };
    inParallel(parts, sortPart);
    std::vector<std::vector<Sortable>> runs;
    for (Part &p : part)
        runs.push_back(std::move(p.entries));
    while (runs.size() > 1 && !cancel.load(std::memory_order_relaxed)) {
        std::vector<std::vector<Sortable>> merged((runs.size() + 1) / 2);
        inParallel(merged.size(), [&](std::size_t i) {
            if (2 * i + 1 == runs.size()) {
                merged[i] = std::move(runs[2 * i]);
                return;
            }
            const auto &a = runs[2 * i], &b = runs[2 * i + 1];
            merged[i].resize(a.size() + b.size());
            std::merge(a.begin(), a.end(), b.begin(), b.end(), merged[i].begin(), less);
        });
        runs = std::move(merged);
    }
    if (cancel.load(std::memory_order_relaxed) || runs.empty())
        return;
    const std::vector<Sortable> &entries = runs.front();

    blocks_.clear();
    for (std::size_t from = 0; from < entries.size(); from += BlockSize) {
        auto block = std::make_unique<Block>();
        const std::size_t to = std::min(entries.size(), from + BlockSize);
        block->entries.reserve(2 * BlockSize);
        for (std::size_t i = from; i < to; ++i) {
            block->entries.push_back({entries[i].head, entries[i].row});
            blockOf_[entries[i].row] = block.get();
        }
        findFirstOfBlock(*block);
        blocks_.push_back(std::move(block));
    }
}

void KeyIndex::add(RowId row, const CellView &cell)
{
    grow(std::max<RowId>(RowId(blockOf_.size()), row + 1));
    quint64 head = 0;
    if (!keyOf(row, cell, head))
        return;
    const Entry entry{head, row};
    if (blocks_.empty())
        blocks_.push_back(std::make_unique<Block>());
    // The first block whose last entry is not before the new one, else the last.
    std::size_t b = std::size_t(std::partition_point(blocks_.begin(), blocks_.end(),
                                                     [&](const std::unique_ptr<Block> &x) {
                                                         return !x->entries.empty() && before(x->entries.back(), entry);
                                                     })
                                - blocks_.begin());
    if (b == blocks_.size())
        --b;
    Block &block = *blocks_[b];
    const auto at = std::lower_bound(block.entries.begin(), block.entries.end(), entry,
                                     [this](const Entry &x, const Entry &y) { return before(x, y); });
    block.entries.insert(at, entry);
    blockOf_[row] = &block;
    if (block.entries.size() == 1 || firstBefore(row, block.first))
        block.first = row;
    if (block.entries.size() > 2 * BlockSize) {
        auto half = std::make_unique<Block>();
        half->entries.reserve(2 * BlockSize);
        half->entries.assign(block.entries.begin() + std::ptrdiff_t(BlockSize), block.entries.end());
        block.entries.resize(BlockSize);
        for (const Entry &e : half->entries)
            blockOf_[e.row] = half.get();
        findFirstOfBlock(block);
        findFirstOfBlock(*half);
        blocks_.insert(blocks_.begin() + std::ptrdiff_t(b + 1), std::move(half));
    }
}

void KeyIndex::remove(RowId row)
{
    if (row >= blockOf_.size() || !blockOf_[row])
        return;
    Block &block = *blockOf_[row];
    blockOf_[row] = nullptr;
    std::erase_if(block.entries, [row](const Entry &e) { return e.row == row; });
    if (block.entries.empty()) {
        std::erase_if(blocks_, [&block](const std::unique_ptr<Block> &x) { return x.get() == &block; });
        return;
    }
    if (block.first == row)
        findFirstOfBlock(block);
}

// Where the entries for which before() holds end: before() must hold for
// the entries up to some place and for none after it.
template <class Pred>
KeyIndex::Position KeyIndex::partitionPoint(Pred before) const
{
    const std::size_t b = std::size_t(
        std::partition_point(blocks_.begin(), blocks_.end(),
                             [&](const std::unique_ptr<Block> &x) { return before(x->entries.back()); })
        - blocks_.begin());
    if (b == blocks_.size())
        return {b, 0};
    const auto &entries = blocks_[b]->entries;
    return {b, std::size_t(std::partition_point(entries.begin(), entries.end(), before) - entries.begin())};
}

std::optional<KeyIndex::RowId> KeyIndex::firstBetween(Position from, Position to) const
{
    std::optional<RowId> first;
    auto consider = [&](RowId row) {
        if (!first || firstBefore(row, *first))
            first = row;
    };
    for (std::size_t b = from.block; b <= to.block && b < blocks_.size(); ++b) {
        const auto &entries = blocks_[b]->entries;
        const std::size_t begin = b == from.block ? from.at : 0;
        const std::size_t end = b == to.block ? to.at : entries.size();
        if (begin == 0 && end == entries.size()) {
            consider(blocks_[b]->first);
            continue;
        }
        for (std::size_t i = begin; i < end; ++i)
            consider(entries[i].row);
    }
    return first;
}

std::optional<KeyIndex::RowId> KeyIndex::findFirst(const SearchCriterion &c) const
{
    if (kind_ == Kind::Number) {
        if (!c.delimiter.isNull() || c.test != SearchCriterion::Test::Equals)
            Unusable(c);
        const QByteArray digits = c.value.toUtf8();
        const auto wanted = ReadNumber(std::string_view(digits.constData(), std::size_t(digits.size())));
        if (!wanted)
            return std::nullopt;
        const quint64 head = NumberHead(wanted->real);
        auto compare = [&](const Entry &e) {
            if (e.head != head)
                return e.head < head ? -1 : 1;
            const Number &x = number_[e.row];
            return CompareNumbers(x, *wanted);
        };
        return firstBetween(partitionPoint([&](const Entry &e) { return compare(e) < 0; }),
                            partitionPoint([&](const Entry &e) { return compare(e) <= 0; }));
    }

    if (c.delimiter.isNull())
        Unusable(c);
    const std::string folded = FoldedUtf8(c.value);
    const std::string_view wanted(folded);
    const quint64 head = HeadOfFolded(wanted);
    auto compare = [&](const Entry &e) {
        if (e.head != head)
            return e.head < head ? -1 : 1;
        return CompareFolded(text_[e.row], wanted);
    };
    const Position from = partitionPoint([&](const Entry &e) { return compare(e) < 0; });
    if (c.test == SearchCriterion::Test::Equals)
        return firstBetween(from, partitionPoint([&](const Entry &e) { return compare(e) <= 0; }));
    // The keys that begin with the text follow those before it.
    const quint64 mask = wanted.size() >= 8 ? ~quint64(0)
                         : wanted.empty()  ? 0
                                           : ~quint64(0) << (8 * (8 - wanted.size()));
    auto begins = [&](const Entry &e) {
        return wanted.size() <= 8 ? (e.head & mask) == head
                                  : e.head == head && BeginsWithFolded(text_[e.row], wanted);
    };
    return firstBetween(from, partitionPoint([&](const Entry &e) { return compare(e) < 0 || begins(e); }));
}

QString KeyIndex::fault(const std::vector<RowId> &rows, const std::function<CellView(RowId)> &cellAt) const
{
    std::size_t keyed = 0;
    for (const RowId row : rows) {
        const CellView cell = cellAt(row);
        const bool hasKey = kind_ == Kind::Text ? cell.type == Value::Type::Text : CellNumber(cell).has_value();
        const bool inIndex = row < blockOf_.size() && blockOf_[row];
        if (hasKey != inIndex)
            return QStringLiteral("Zeile %1: %2 im Index").arg(row).arg(inIndex ? "zu Unrecht" : "nicht");
        if (!hasKey)
            continue;
        ++keyed;
        if (kind_ == Kind::Text ? text_[row] != TextOf(cell)
                                : CompareNumbers(*CellNumber(cell), number_[row]) != 0)
            return QStringLiteral("Zeile %1: veralteter Schlüssel im Index").arg(row);
    }
    std::size_t entries = 0;
    const Entry *previous = nullptr;
    for (const auto &block : blocks_) {
        if (block->entries.empty())
            return QStringLiteral("leerer Block");
        RowId first = block->entries.front().row;
        for (const Entry &e : block->entries) {
            ++entries;
            if (blockOf_[e.row] != block.get())
                return QStringLiteral("Zeile %1: falscher Block").arg(e.row);
            if (previous && !before(*previous, e))
                return QStringLiteral("Zeile %1 nicht nach Zeile %2 geordnet").arg(e.row).arg(previous->row);
            if (firstBefore(e.row, first))
                first = e.row;
            previous = &e;
        }
        if (first != block->first)
            return QStringLiteral("Block mit falscher erster Zeile %1 statt %2").arg(block->first).arg(first);
    }
    if (entries != keyed)
        return QStringLiteral("%1 Einträge für %2 Zeilen").arg(entries).arg(keyed);
    return {};
}
