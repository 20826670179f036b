// The search index over lists of up to a few blocks of entries, by each kind
// of key (the text that orders the list, a text that does not, where the
// first match is first in the lists' collation, and a decimal number held as
// whole number or text), ordered from the opening on or at the first search:
// through changes made from the input, each search finds the row that a
// plain scan of the same rows finds, and the index stays sound.
#include "data/FindFirstMatch.h"
#include "data/LookupIndex.h"
#include "data/TDataSet.h"
#include "data/TextCompare.h"
#include "data/client/Latin1GeneralOrder.h"
#include "fuzz/FuzzCheck.h"

#include <QCoreApplication>
#include <fuzzer/FuzzedDataProvider.h>
#include <optional>
#include <random>

namespace {

// A list of rows made here: a number key, the text key that orders the list
// and a text key that does not. Writes are taken as they come.
class Rows : public TDataSet
{
public:
    using TDataSet::TDataSet;
    std::vector<std::vector<Value>> rows;

protected:
    std::unique_ptr<ResultSet> OpenResult() override
    {
        std::vector<ColumnDescription> columns(3);
        columns[0].name = QStringLiteral("Nr");
        columns[0].kind = ColumnKind::Numeric;
        columns[0].precision = 18;
        columns[0].scale = 2;
        columns[1].name = QStringLiteral("Na");
        columns[2].name = QStringLiteral("Ort");
        for (int c : {1, 2}) {
            columns[c].kind = ColumnKind::VarWChar;
            columns[c].size = 20;
        }
        for (auto &column : columns)
            column.updatable = true;
        auto result = std::make_unique<ResultSet>(columns);
        result->rowsMayChange = true;
        for (const auto &row : rows)
            result->rows.append(row);
        return result;
    }
    std::vector<Value> WriteRow(const RowWrite &write) override
    {
        return write.kind == RowWrite::Kind::Delete ? std::vector<Value>{} : write.values;
    }
};

const QStringList Letters{QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("ä"), QStringLiteral("Ä"),
                          QStringLiteral("b"), QStringLiteral("s"), QStringLiteral("S"), QStringLiteral("ß"),
                          QStringLiteral("ẞ"), QStringLiteral("'"), QStringLiteral("#"), QStringLiteral(" ")};

// A decimal as the number key reads one: sign, digits, point and digits,
// without the zeros that change nothing; none for any other text.
struct Decimal
{
    bool negative = false;
    QString whole, fraction;
    friend bool operator==(const Decimal &, const Decimal &) = default;
};

std::optional<Decimal> ReadDecimal(const QString &text)
{
    qsizetype i = 0;
    Decimal d;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        d.negative = text[i++] == u'-';
    auto digits = [&] {
        const qsizetype from = i;
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
            ++i;
        return text.mid(from, i - from);
    };
    d.whole = digits();
    if (d.whole.isEmpty())
        return std::nullopt;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        d.fraction = digits();
        if (d.fraction.isEmpty())
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;
    while (d.whole.size() > 1 && d.whole.front() == u'0')
        d.whole.remove(0, 1);
    while (d.fraction.endsWith(u'0'))
        d.fraction.chop(1);
    if (d.whole == u"0" && d.fraction.isEmpty())
        d.negative = false;
    return d;
}

std::optional<Decimal> CellDecimal(const Value &v)
{
    if (v.type() == Value::Type::Integer)
        return ReadDecimal(QString::number(v.toInteger()));
    if (v.type() == Value::Type::Text)
        return ReadDecimal(v.toText());
    return std::nullopt;
}

// The position in the list of the row the search must find, by reading
// every row: a text key's text folded begins with or equals the value
// folded, a number's value equals the value's; among the matches the first
// in the list for the key that orders it, else the first in the lists'
// collation, equal keys in the list's order. -1 when no row matches; none
// when the value has more digits than a number key tells apart.
std::optional<int> PlainScan(Rows &list, int column, const QString &value, bool partialKey)
{
    TField *field = list.Fields()[std::size_t(column)];
    const std::string folded = FoldedUtf8(value);
    const auto wanted = ReadDecimal(value);
    if (column == 0 && wanted && wanted->whole.size() + wanted->fraction.size() > 15)
        return std::nullopt;
    int first = -1;
    QByteArray firstKey;
    for (int i = 0; i < list.RecordCount(); ++i) {
        const Value v = field->ValueAt(list.RowIdAt(i));
        bool match = false;
        if (column == 0) {
            match = wanted && CellDecimal(v) == wanted;
        } else if (v.type() == Value::Type::Text) {
            const std::string_view text(v.bytes().constData(), std::size_t(v.bytes().size()));
            match = partialKey && !value.isEmpty() ? BeginsWithFolded(text, folded) : CompareFolded(text, folded) == 0;
        }
        if (!match)
            continue;
        if (first < 0
            || (column == 2
                && latin1GeneralCompare(v.bytes().constData(), v.bytes().size(), firstKey.constData(), firstKey.size())
                    < 0)) {
            first = i;
            firstKey = v.bytes();
        }
    }
    return first;
}

struct Maker
{
    FuzzedDataProvider &input;
    std::minstd_rand random;

    int below(int n) { return int(random() % unsigned(n)); }
    QString word()
    {
        QString w;
        for (int n = below(4); n > 0; --n)
            w += Letters[below(int(Letters.size()))];
        return w;
    }
    QString number()
    {
        const int hundredths = (below(81) - 40) * 25;
        return QStringLiteral("%1%2.%3")
            .arg(hundredths < 0 ? QStringLiteral("-") : QString())
            .arg(std::abs(hundredths) / 100)
            .arg(std::abs(hundredths) % 100, 2, 10, QChar(u'0'));
    }
    Value cell(int column)
    {
        if (below(10) == 0)
            return Value();
        if (column != 0)
            return Value::text(word());
        return below(2) ? Value::integer(below(21) - 10) : Value::text(number());
    }
    // What is typed into a search box: mostly what the rows hold, now and
    // then whatever the input says.
    QString typed(int column)
    {
        if (input.ConsumeBool()) {
            const std::string bytes = input.ConsumeRandomLengthString(12);
            return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        }
        return column == 0 ? number() : word();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "KeyIndexFuzzer";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    const QStringList keys{QStringLiteral("Nr"), QStringLiteral("Na"), QStringLiteral("Ort")};

    FuzzedDataProvider input(data, size);
    Maker make{input, std::minstd_rand(input.ConsumeIntegral<std::uint32_t>())};
    Rows list(nullptr);
    list.setObjectName(QStringLiteral("Liste"));
    for (int n = input.ConsumeIntegralInRange(0, 1100); n > 0; --n)
        list.rows.push_back({make.cell(0), make.cell(1), make.cell(2)});
    // Some keys ordered from the opening on, the others at their first search.
    QStringList prepared;
    const auto prepare = input.ConsumeIntegral<std::uint8_t>();
    for (int k = 0; k < 3; ++k)
        if (prepare & (1 << k))
            prepared << keys[k];
    LookupIndex::Of(list).SetListOrderField(QStringLiteral("Na"));
    LookupIndex::Of(list).Prepare(prepared);
    list.Open();

    auto goTo = [&](int position) {
        if (!list.IsEmpty())
            list.GotoBookmark(list.RowIdAt(position % list.RecordCount()));
    };
    auto setCells = [&] {
        for (int c = 0; c < 3; ++c)
            if (make.below(2))
                list.Fields()[std::size_t(c)]->SetAsValue(make.cell(c));
    };
    for (int step = 0; step < 64 && input.remaining_bytes() > 0; ++step) {
        switch (input.ConsumeIntegralInRange(0, 9)) {
        case 0: // a row changed
            if (list.IsEmpty())
                break;
            goTo(make.below(list.RecordCount()));
            list.Edit();
            setCells();
            list.Post();
            break;
        case 1: // a row inserted before the current one, or added at the end
            goTo(make.below(list.RecordCount() + 1));
            input.ConsumeBool() ? list.Insert() : list.Append();
            setCells();
            list.Post();
            break;
        case 2: // a row deleted
            if (list.IsEmpty())
                break;
            goTo(make.below(list.RecordCount()));
            list.Delete();
            break;
        default: { // a search
            const int column = input.ConsumeIntegralInRange(0, 2);
            const bool partialKey = input.ConsumeBool();
            const QString value = make.typed(column);
            const auto expected = PlainScan(list, column, value, partialKey);
            const bool found = FindFirstMatch(&list, keys[column], value, partialKey);
            if (!expected)
                break;
            const QString what = keys[column] + u' ' + (partialKey ? u'*' : u'=') + u' ' + value;
            require(found == (*expected >= 0), "the index finds a row where a plain scan does", what);
            if (found)
                require(list.CurrentIndex() == *expected, "the index finds the row a plain scan finds",
                        what + QStringLiteral(": row %1, not %2").arg(list.CurrentIndex()).arg(*expected));
            continue;
        }
        }
        const QString fault = LookupIndex::Of(list).Fault();
        require(fault.isEmpty(), "the index is sound after each change", fault);
    }
    return 0;
}
