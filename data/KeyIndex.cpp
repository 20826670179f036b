/*
 * Keeps the rows that have a key in sorted blocks and finds the run of entries that match a
 * criterion. Each entry carries a 64-bit head that orders as the key does; the full key, held by
 * row id, is compared only where heads tie. Build, Add and Remove maintain the entries, and
 * FindFirst picks from the run the row that FirstBefore prefers. ScanFirst uses none of this state
 * but shares the reading of criteria and the comparisons, so that both give the same row.
 */
#include "data/KeyIndex.h"

#include "data/TextCompare.h"
#include "data/client/DecimalText.h"
#include "data/client/Exception.h"
#include "data/client/Latin1GeneralOrder.h"
#include "data/client/Messages.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>

namespace {

std::string_view TextOf(const CellView &cell)
{
    return std::string_view(cell.data, std::size_t(cell.size));
}

// <0, 0, >0 for a whole number against a real one, exactly.
int CompareWholeReal(qint64 i, double d)
{
    // 2^63 is just past the largest qint64, while -2^63 is still one, hence >= here and a strict <
    // below. Outside these bounds the cast to qint64 would be undefined.
    if (d >= 9223372036854775808.0)
        return -1;
    if (d < -9223372036854775808.0)
        return 1;
    const double t = std::trunc(d);
    const qint64 ti = qint64(t);
    if (i != ti)
        return i < ti ? -1 : 1;
    // The whole parts are equal, so the fraction cut off decides. For -2 against -2.5, t is -2 and
    // rest is -0.5, which gives 1: -2 is the greater.
    const double rest = d - t;
    return rest > 0 ? -1 : rest < 0 ? 1 : 0;
}

// The bits of a real number as an unsigned number that orders as the reals
// do. Whole numbers beyond 2^53 may share their bits with neighbours; the
// exact comparison settles those.
quint64 NumberHead(double d)
{
    // Both zeros compare equal, so they must share a head.
    const quint64 bits = std::bit_cast<quint64>(d + 0.0); // -0 as +0
    // Negative numbers have all bits flipped, so that a larger magnitude sorts lower; the others
    // get the top bit and land above them. In leading hex digits, -2 gives 3FFF, -1 gives 400F, 0
    // gives 8000 and 1 gives BFF0.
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
        // A NaN has no place in an order of numbers and would upset the sorting, so such a cell
        // counts as having no key.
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

// What a criterion asks of a key: a text folded, which the key's text,
// folded, begins with or equals; or a number it equals (none: the criterion
// writes no number and nothing matches).
struct Wanted
{
    bool prefix = false;
    std::string folded;
    std::optional<Number> number;
};

Wanted WantedBy(KeyIndex::Kind kind, const SearchCriterion &c)
{
    Wanted w;
    if (kind == KeyIndex::Kind::Number) {
        if (!c.delimiter.isNull() || c.test != SearchCriterion::Test::Equals)
            Unusable(c);
        const QByteArray digits = c.value.toUtf8();
        w.number = ReadNumber(std::string_view(digits.constData(), std::size_t(digits.size())));
        return w;
    }
    if (c.delimiter.isNull())
        Unusable(c);
    w.folded = FoldedUtf8(c.value);
    w.prefix = c.test == SearchCriterion::Test::BeginsWith;
    return w;
}

// <0, 0, >0 as two texts order by the lists' collation.
int CollationOrder(std::string_view a, std::string_view b)
{
    return latin1GeneralCompare(a.data(), qsizetype(a.size()), b.data(), qsizetype(b.size()));
}

// The work for 0 <= i < count, the first on this thread, each other on a
// thread of its own.
void InParallel(std::size_t count, const std::function<void(std::size_t)> &work)
{
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < count; ++i)
        threads.emplace_back(work, i);
    if (count > 0)
        work(0);
    // The work refers to the caller's locals, so no thread may outlive this call.
    for (std::thread &t : threads)
        t.join();
}

} // namespace

// The comparators capture this, so the index must stay where it is. The labels are shared and read
// at each comparison: every row in the index needs one, and relabelling must not swap two rows
// with equal keys, or the entries would be out of order.
KeyIndex::KeyIndex(Kind kind, First first, int column, std::shared_ptr<const Labels> labels)
    : kind_(kind), first_(first), column_(column), labels_(std::move(labels)),
      entries_([this](const Entry &a, const Entry &b) { return Before(a, b); },
               [this](RowId a, RowId b) { return FirstBefore(a, b); })
{
}

void KeyIndex::Grow(RowId idCount)
{
    if (kind_ == Kind::Text && text_.size() < idCount)
        text_.resize(idCount);
    if (kind_ == Kind::Number && number_.size() < idCount)
        number_.resize(idCount);
}

// The row's key from its cell; false when the cell has none.
bool KeyIndex::KeyOf(RowId row, const CellView &cell, quint64 &head)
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
bool KeyIndex::Before(const Entry &a, const Entry &b) const
{
    if (a.head != b.head)
        return a.head < b.head;
    const int c = kind_ == Kind::Text ? CompareFoldedTexts(text_[a.row], text_[b.row])
                                      : CompareNumbers(number_[a.row], number_[b.row]);
    if (c != 0)
        return c < 0;
    return Label(a.row) < Label(b.row);
}

// Which of two matches the search takes.
bool KeyIndex::FirstBefore(RowId a, RowId b) const
{
    // Folding and collation can rank texts differently, so the first row of a run of matches need
    // not be the one to take; this comparison decides.
    if (first_ == First::InKeyOrder) {
        const int c = kind_ == Kind::Text ? CollationOrder(text_[a], text_[b]) : CompareNumbers(number_[a], number_[b]);
        if (c != 0)
            return c < 0;
    }
    return Label(a) < Label(b);
}

void KeyIndex::Build(const std::vector<RowId> &rows, RowId idCount, const std::function<CellView(RowId)> &cellAt,
                     std::size_t threads, const Control &control)
{
    // Whether to stop, after a pause while one is asked for.
    auto stopped = [&control] {
        // A cancel also ends a pause, so a paused build can be stopped. Relaxed loads suffice
        // because the flags guard no other data.
        while (control.pause.load(std::memory_order_relaxed) && !control.cancel.load(std::memory_order_relaxed))
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        return control.cancel.load(std::memory_order_relaxed);
    };
    // Done before any thread starts, so that each can write its own rows' keys without a lock and
    // without the array moving.
    Grow(idCount);
    struct Sortable
    {
        quint64 head;
        quint64 label;
        RowId row;
        quint32 size = 0;             // of the folded text
        const char *folded = nullptr; // the text folded once, for the order beyond its head
    };
    struct Part
    {
        std::vector<Sortable> entries;
        std::string folded;
    };
    // Must rank exactly as Before does, because the result goes to entries_ as it stands. The
    // texts are folded in advance, since a sort looks at the same key many times.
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
    const std::size_t parts = std::max<std::size_t>(threads, 1);
    // Rounded up, so late parts can be short or empty: 5 rows in 4 parts give 2 each, and the
    // fourth would start at 6, cut back to 5.
    const std::size_t per = (rows.size() + parts - 1) / parts;
    std::vector<Part> part(parts);
    InParallel(parts, [&](std::size_t p) {
        Part &into = part[p];
        const std::size_t from = std::min(rows.size(), p * per), to = std::min(rows.size(), from + per);
        into.entries.reserve(to - from);
        std::vector<std::size_t> at;
        for (std::size_t i = from; i < to; ++i) {
            // A cancelled part is left short and unsorted, and the check before Assign then drops
            // everything. This relies on cancel staying set until Build returns.
            if (i % 4096 == 0 && stopped())
                return;
            const RowId row = rows[i];
            quint64 head = 0;
            if (!KeyOf(row, cellAt(row), head))
                continue;
            into.entries.push_back({head, Label(row), row});
            if (kind_ == Kind::Text) {
                // Offsets, not pointers, because the string may move while it grows.
                at.push_back(into.folded.size());
                AppendFolded(into.folded, text_[row]);
            }
        }
        if (kind_ == Kind::Text) {
            // The closing offset gives the last text its end: folded texts of 2 and 3 bytes leave
            // 0, 2, 5 and so the sizes 2 and 3.
            at.push_back(into.folded.size());
            for (std::size_t i = 0; i < into.entries.size(); ++i) {
                into.entries[i].folded = into.folded.data() + at[i];
                into.entries[i].size = quint32(at[i + 1] - at[i]);
            }
        }
        std::sort(into.entries.begin(), into.entries.end(), less);
    });
    std::vector<std::vector<Sortable>> runs;
    runs.reserve(part.size());
    // Only the entries move out; part keeps the folded strings alive and in place, as the entries
    // point into them until the last merge.
    for (Part &p : part)
        runs.push_back(std::move(p.entries));
    while (runs.size() > 1 && !stopped()) {
        std::vector<std::vector<Sortable>> merged((runs.size() + 1) / 2);
        InParallel(merged.size(), [&](std::size_t i) {
            // With an odd count the last run has no partner and passes on as it is: of 5 runs, i =
            // 2 takes the fifth, and 3 runs remain.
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
    // A stopped build leaves entries_ as it was, though the keys read so far are already stored.
    if (stopped() || runs.empty())
        return;
    std::vector<Entry> entries;
    entries.reserve(runs.front().size());
    for (const Sortable &e : runs.front())
        entries.push_back({e.head, e.row});
    entries_.Assign(entries, idCount);
}

void KeyIndex::Add(RowId row, const CellView &cell)
{
    // KeyOf overwrites the stored key that Before reads, so a row whose cell changed has to be
    // taken out with Remove before it is added again.
    Grow(row + 1);
    quint64 head = 0;
    if (KeyOf(row, cell, head))
        entries_.Insert({head, row});
}

void KeyIndex::Remove(RowId row)
{
    entries_.Erase(row);
}

std::optional<KeyIndex::RowId> KeyIndex::FindFirst(const SearchCriterion &c) const
{
    const Wanted w = WantedBy(kind_, c);
    if (kind_ == Kind::Number) {
        if (!w.number)
            return std::nullopt;
        const quint64 head = NumberHead(w.number->real);
        auto compare = [&](const Entry &e) {
            if (e.head != head)
                return e.head < head ? -1 : 1;
            return CompareNumbers(number_[e.row], *w.number);
        };
        // The bounds are the first entry not below the number and the first above it. For 5 among
        // the keys 3, 5, 5, 8 these are places 1 and 3, so FirstBetween chooses between places 1
        // and 2.
        return entries_.FirstBetween(entries_.PartitionPoint([&](const Entry &e) { return compare(e) < 0; }),
                                     entries_.PartitionPoint([&](const Entry &e) { return compare(e) <= 0; }));
    }

    const std::string_view wanted(w.folded);
    const quint64 head = HeadOfFolded(wanted);
    auto compare = [&](const Entry &e) {
        if (e.head != head)
            return e.head < head ? -1 : 1;
        return CompareFolded(text_[e.row], wanted);
    };
    // A text sorts before the longer ones that begin with it, so this bound opens the run for a
    // prefix too.
    const auto from = entries_.PartitionPoint([&](const Entry &e) { return compare(e) < 0; });
    if (!w.prefix)
        return entries_.FirstBetween(from, entries_.PartitionPoint([&](const Entry &e) { return compare(e) <= 0; }));
    // The keys that begin with the text follow those before it.
    const quint64 mask = wanted.size() >= 8 ? ~quint64(0)
                         : wanted.empty()  ? 0
                                           : ~quint64(0) << (8 * (8 - wanted.size()));
    // The mask keeps as many leading bytes as the text has: 3 bytes shift by 40 and leave the top
    // 24 bits. An empty text has its own case, as a shift by 64 is undefined. Up to 8 bytes the
    // head settles the match; beyond that the stored text is read as well.
    auto begins = [&](const Entry &e) {
        return wanted.size() <= 8 ? (e.head & mask) == head
                                  : e.head == head && BeginsWithFolded(text_[e.row], wanted);
    };
    return entries_.FirstBetween(from,
                                 entries_.PartitionPoint([&](const Entry &e) { return compare(e) < 0 || begins(e); }));
}

std::optional<KeyIndex::RowId> KeyIndex::ScanFirst(Kind kind, First first, const SearchCriterion &c,
                                                   const std::vector<RowId> &rows, const RowStore &store, int column)
{
    const Wanted w = WantedBy(kind, c);
    if (kind == Kind::Number && !w.number)
        return std::nullopt;
    // The best match so far, by its place in the list and its key.
    struct Match
    {
        std::size_t at;
        std::string_view text;
        Number number;
    };
    // The same rule as FirstBefore, with the place in rows instead of the label; a change to one
    // belongs in both.
    auto better = [&](const Match &a, const Match &b) {
        if (first == First::InKeyOrder) {
            const int c = kind == Kind::Text ? CollationOrder(a.text, b.text) : CompareNumbers(a.number, b.number);
            if (c != 0)
                return c < 0;
        }
        return a.at < b.at;
    };
    // The rows in chunks taken in list order by whichever thread is free;
    // for the first in the list, none after a chunk that has a match.
    constexpr std::size_t Chunk = 16384;
    const std::size_t count = rows.size();
    std::atomic_size_t next(0), firstFound(count);
    // As many threads as a pass over a million rows is worth.
    std::vector<std::optional<Match>> best(std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8));
    // Each thread writes only its own slot of best, so no lock is needed.
    InParallel(best.size(), [&](std::size_t t) {
        std::optional<Match> &mine = best[t];
        for (std::size_t from; (from = next.fetch_add(Chunk)) < count;) {
            // Chunks are handed out in rising order, so all earlier ones are already taken and
            // this thread could only get later ones.
            if (first == First::InList && from > firstFound.load())
                return;
            for (std::size_t i = from, to = std::min(count, from + Chunk); i < to; ++i) {
                const CellView cell = store.cell(rows[i], column);
                Match m{i, {}, {}};
                if (kind == Kind::Text) {
                    if (cell.type != Value::Type::Text)
                        continue;
                    m.text = TextOf(cell);
                    if (!(w.prefix ? BeginsWithFolded(m.text, w.folded) : CompareFolded(m.text, w.folded) == 0))
                        continue;
                } else {
                    const auto n = CellNumber(cell);
                    if (!n || CompareNumbers(*n, *w.number) != 0)
                        continue;
                    m.number = *n;
                }
                if (!mine || better(m, *mine))
                    mine = m;
                // The first hit in a chunk is its earliest, so the rest of the chunk can be
                // skipped.
                if (first == First::InList) {
                    // Lowers firstFound to i unless a lower place is there already; a failed
                    // exchange reloads found and tries again. With 40000 stored, 20000 replaces
                    // it, and a later 30000 does not.
                    for (std::size_t found = firstFound.load();
                         i < found && !firstFound.compare_exchange_weak(found, i);)
                        ;
                    break;
                }
            }
        }
    });
    std::optional<Match> found;
    for (const auto &m : best)
        if (m && (!found || better(*m, *found)))
            found = m;
    if (!found)
        return std::nullopt;
    return rows[found->at];
}

QString KeyIndex::Fault(const std::vector<RowId> &rows, const std::function<CellView(RowId)> &cellAt) const
{
    std::size_t keyed = 0;
    for (const RowId row : rows) {
        const CellView cell = cellAt(row);
        const bool hasKey = kind_ == Kind::Text ? cell.type == Value::Type::Text : CellNumber(cell).has_value();
        const bool inIndex = entries_.Contains(row);
        if (hasKey != inIndex)
            return QStringLiteral("Zeile %1: %2 im Index").arg(row).arg(inIndex ? "zu Unrecht" : "nicht");
        if (!hasKey)
            continue;
        ++keyed;
        // Texts are compared byte for byte, not folded, so a change of letter case alone counts as
        // stale too.
        if (kind_ == Kind::Text ? text_[row] != TextOf(cell) : CompareNumbers(*CellNumber(cell), number_[row]) != 0)
            return QStringLiteral("Zeile %1: veralteter Schlüssel im Index").arg(row);
    }
    return entries_.Fault(keyed);
}
