/*
 * Builds the demo database in one pass: tables and a view, rows generated for addresses and
 * articles, then indexes and statistics. createDemoDatabase drives the work on a single connection
 * to a temporary file, and insertAddresses and insertArticles each fill one table through a reused
 * prepared statement. Every row draws its values from the word lists with its own Random, seeded
 * from the row number. A SQLite error goes through fail, which throws, and unwinding then closes
 * the connection and removes the temporary file. Only a finished and closed file is renamed to the
 * requested path.
 */
#include "demo/DemoDatabase.h"

#include "data/client/Exception.h"
#include "data/client/ProviderMessage.h"
#include "data/sqlite/Latin1GeneralCollation.h"
#include "demo/DemoWords.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sqlite3.h>

namespace {

// Text columns sort as German users expect; the view and the article table
// carry the names the program asks for.
constexpr const char *Schema = R"(
create table tbl_Kunden_Adressen (
  AdrNr bigint not null primary key,
  Na1 nvarchar(50) collate Latin1_General_CI_AS,
  Na2 nvarchar(150) collate Latin1_General_CI_AS,
  Na3 nvarchar(150) collate Latin1_General_CI_AS,
  StdReKz nvarchar(50) collate Latin1_General_CI_AS,
  LiefBed ntext collate Latin1_General_CI_AS,
  LandKennz nvarchar(150) collate Latin1_General_CI_AS,
  Str nvarchar(150) collate Latin1_General_CI_AS,
  PLZ nvarchar(150) collate Latin1_General_CI_AS,
  Ort nvarchar(150) collate Latin1_General_CI_AS,
  Telefon nvarchar(50) collate Latin1_General_CI_AS,
  Angelegt datetime,
  Anschrift nvarchar(320) collate Latin1_General_CI_AS
    generated always as (trim(coalesce(Str, '') || ', ' || coalesce(PLZ, '') || ' ' || coalesce(Ort, ''), ', ')) virtual
);
create view V_Alle_Kunden_Adressen_MUV as
  select AdrNr, Na1, Na2, Na3, StdReKz, LiefBed, LandKennz, Str, PLZ, Ort, Telefon, Anschrift, Angelegt
  from tbl_Kunden_Adressen;
create table tbl_Artikel_Extrakt (
  ArtNr nvarchar(20) collate Latin1_General_CI_AS not null primary key,
  KuBez1 nvarchar(80) collate Latin1_General_CI_AS,
  KuBez2 nvarchar(80) collate Latin1_General_CI_AS,
  SuchBeg ntext collate Latin1_General_CI_AS,
  Einheit nvarchar(10) collate Latin1_General_CI_AS,
  Warengruppe int,
  EKMitt decimal(18, 4),
  VK0PreisNt decimal(18, 2),
  Geaendert datetime
);
)";

// The lists' orders, so that opening them needs no sort.
constexpr const char *Indexes = R"(
create index IX_Kunden_Adressen_Na2 on tbl_Kunden_Adressen (Na2);
create index IX_Artikel_Extrakt_KuBez1 on tbl_Artikel_Extrakt (KuBez1);
)";

// Reads the connection's last error, so it has to run before another call on db replaces that
// error and while the handle is still open. It also copes with the null handle of a failed open,
// for which sqlite3_errmsg reports lack of memory.
[[noreturn]] void fail(sqlite3 *db)
{
    throw EDatabaseError(QStringLiteral("Die Demodatenbank konnte nicht angelegt werden: %1")
                             .arg(providerMessage(QString::fromUtf8(sqlite3_errmsg(db)))));
}

struct CloseDb
{
    // sqlite3_close_v2 accepts a connection that still has unfinalized statements and frees it
    // once the last of them is gone.
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
struct Finalize
{
    void operator()(sqlite3_stmt *st) const { sqlite3_finalize(st); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

// Small, fast and the same everywhere: one generator per row, seeded by the
// row's number, so row n is the same whatever the number of rows.
class Random
{
public:
    // Multiplying by a large odd constant spreads neighbouring row numbers over the 64-bit range.
    // The unsigned arithmetic wraps modulo 2^64, which is well defined.
    explicit Random(quint64 seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E5ull) {}
    quint64 next()
    {
        // One step of SplitMix64: the state advances by a fixed odd constant, and the shifts and
        // multiplications mix a copy of it. Changing a constant changes all the demo data.
        quint64 z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1. n must be positive, since 0 would divide by zero and a negative n would
    // turn into a huge unsigned divisor.
    int below(int n) { return int(next() % quint64(n)); }
    bool percent(int p) { return below(100) < p; }
    template <class T, std::size_t N>
    const T &pick(const T (&list)[N])
    {
        return list[below(int(N))];
    }

private:
    quint64 state_;
};

// One prepared insert, compiled once and run for each row. Bindings survive run(), so a caller
// must bind each parameter for every row, with null() for a missing value; otherwise the previous
// row's value would be stored again.
class Insert
{
public:
    Insert(sqlite3 *db, const char *sql) : db_(db)
    {
        sqlite3_stmt *raw = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK)
            fail(db);
        st_.reset(raw);
    }
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, because callers pass temporaries that
    // are gone before run().
    void text(int i, const QByteArray &v) { sqlite3_bind_text(st_.get(), i, v.constData(), int(v.size()), SQLITE_TRANSIENT); }
    // SQLITE_STATIC makes no copy, so v must stay valid and unchanged until the parameter is bound
    // again. String literals and the entries of the word lists meet this.
    void text(int i, const char *v) { sqlite3_bind_text(st_.get(), i, v, -1, SQLITE_STATIC); }
    void integer(int i, qint64 v) { sqlite3_bind_int64(st_.get(), i, v); }
    void real(int i, double v) { sqlite3_bind_double(st_.get(), i, v); }
    void null(int i) { sqlite3_bind_null(st_.get(), i); }
    void run()
    {
        // An insert yields no rows, so success is SQLITE_DONE; a broken constraint, such as a
        // duplicate key, ends in fail.
        if (sqlite3_step(st_.get()) != SQLITE_DONE)
            fail(db_);
        sqlite3_reset(st_.get());
    }

private:
    sqlite3 *db_;
    Statement st_;
};

// Text in the form "2019-03-07 09:05:00", which sorts by time. Years run from 2015 to 2024 and
// hours from 7 to 17; days stop at 28 so that the date exists in every month.
QByteArray dateTime(Random &r)
{
    char text[24];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:00", 2015 + r.below(10), 1 + r.below(12),
                  1 + r.below(28), 7 + r.below(11), r.below(60));
    return QByteArray(text);
}

void insertAddresses(sqlite3 *db, int count)
{
    using namespace demo;
    Insert insert(db, "insert into tbl_Kunden_Adressen (AdrNr, Na1, Na2, Na3, StdReKz, LiefBed, LandKennz, Str, "
                      "PLZ, Ort, Telefon, Angelegt) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
    for (int i = 0; i < count; ++i) {
        // Each draw advances r, so adding, removing or moving one changes the later values of the
        // same row, while other rows keep theirs.
        Random r(quint64(i) + 1);
        const Town &town = r.pick(Towns);
        const char *surname = r.pick(Surnames);
        const bool person = r.percent(35);
        // Drawn for firms too, where it decides the first name and the "Frau" or "Herrn" of the
        // contact.
        const bool woman = r.percent(50);
        QByteArray name;
        QByteArray second;
        if (person) {
            name = QByteArray(surname) + ", " + (woman ? r.pick(WomensNames) : r.pick(MensNames));
        } else {
            switch (r.below(5)) {
            case 0: name = QByteArray(surname) + ' ' + r.pick(LegalForms); break;
            case 1: name = QByteArray(surname) + " & " + r.pick(Surnames) + ' ' + r.pick(LegalForms); break;
            case 2: name = QByteArray(r.pick(Trades)) + ' ' + surname; break;
            case 3: name = QByteArray(surname) + ' ' + r.pick(Trades) + ' ' + r.pick(LegalForms); break;
            default: name = QByteArray(r.pick(Trades)) + ' ' + town.name; break;
            }
            const char *first = woman ? r.pick(WomensNames) : r.pick(MensNames);
            // 40 percent of firms get a contact line. The owner line is tried only for the rest,
            // so it reaches 10 percent of 60, or 6 percent of firms.
            if (r.percent(40))
                second = QByteArray("z. Hd. ") + (woman ? "Frau " : "Herrn ") + first + ' ' + r.pick(Surnames);
            else if (r.percent(10))
                second = QByteArray("Inh. ") + first + ' ' + surname;
        }

        insert.integer(1, 10000 + i);
        insert.text(2, person ? (woman ? "Frau" : "Herrn") : "Firma");
        insert.text(3, name);
        // Some second lines are empty rather than missing.
        if (!second.isEmpty())
            insert.text(4, second);
        else if (r.percent(15))
            insert.text(4, "");
        else
            insert.null(4);
        if (r.percent(85))
            insert.text(5, r.pick(InvoiceCodes));
        else
            insert.null(5);
        // 0 to 3 terms: 0 stores null, and 3 gives three lines joined by CR LF, in which the same
        // term may occur twice.
        const int terms = r.below(4);
        if (terms == 0) {
            insert.null(6);
        } else {
            QByteArray text = r.pick(DeliveryTerms);
            for (int t = 1; t < terms; ++t)
                text += QByteArray("\r\n") + r.pick(DeliveryTerms);
            insert.text(6, text);
        }
        insert.text(7, town.country);
        // A missing street also tests the computed Anschrift: its text then starts as ", 80331
        // München", and the trim leaves "80331 München".
        if (r.percent(97))
            insert.text(8, QByteArray(r.pick(Streets)) + ' ' + QByteArray::number(1 + r.below(180))
                               + (r.percent(10) ? "a" : ""));
        else
            insert.null(8);
        insert.text(9, town.postcode);
        insert.text(10, town.name);
        if (r.percent(80))
            insert.text(11, QByteArray(town.dialCode) + ' ' + QByteArray::number(100000 + r.below(9899999)));
        else
            insert.null(11);
        insert.text(12, dateTime(r));
        insert.run();
    }
}

// The words of a short description, upper case, one per line, then the unit:
// what a buyer types to find the article.
QByteArray searchTerms(const QByteArray &description, const char *unit)
{
    // "Mineralwasser still 12 × 0,7 l" with the unit "Kiste" gives MINERALWASSER, STILL and KISTE.
    // Upper case is made in QString because it must cover umlauts, and "ß" becomes "SS".
    QByteArray terms;
    for (const QByteArray &word : QString::fromUtf8(description).toUpper().toUtf8().split(' ')) {
        // The size counts UTF-8 bytes, so "×" has two and is dropped. This test must come first,
        // as front() may not be called on an empty word.
        if (word.size() < 3 || word.front() == '(' || (word.front() >= '0' && word.front() <= '9'))
            continue;
        if (!terms.isEmpty())
            terms += "\r\n";
        terms += word;
    }
    return terms + "\r\n" + QString::fromUtf8(unit).toUpper().toUtf8();
}

void insertArticles(sqlite3 *db, int rows)
{
    using namespace demo;
    Insert insert(db, "insert into tbl_Artikel_Extrakt (ArtNr, KuBez1, KuBez2, SuchBeg, Einheit, Warengruppe, "
                      "EKMitt, VK0PreisNt, Geaendert) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    const int combinations = int(count(Articles) * count(Variants));
    for (int i = 0; i < rows; ++i) {
        // The offset keeps these seeds apart from those of the addresses, which start at 1, for up
        // to 1000002 addresses.
        Random r(quint64(i) + 1000003);
        // Every article with every variant once, in a stirred order.
        const int k = int((quint64(i) * 7919) % quint64(combinations));
        const Article &a = Articles[k % count(Articles)];
        const int variant = k / int(count(Articles));
        QByteArray description = QByteArray(a.name) + Variants[variant];
        // Once all combinations are used up they start again, so a number keeps the descriptions
        // distinct: with 1200 combinations, row 1200 is the first to end in " Nr. 2".
        if (i >= combinations)
            description += " Nr. " + QByteArray::number(i / combinations + 1);
        // The variant scales the list price by 0.8 to 1.2 in steps of 0.05, and the draw adds up
        // to 19.9 percent. Variant 17 has 17 % 9 = 8, so 1.90 becomes 2.28 before the draw.
        const double purchase = a.purchasePrice * (0.8 + 0.05 * (variant % 9)) * (1 + r.below(200) / 1000.0);

        insert.text(1, QByteArray::number(100001 + i));
        insert.text(2, description);
        if (r.percent(30))
            insert.text(3, QByteArray("Lieferant ") + r.pick(Surnames));
        else
            insert.null(3);
        if (r.percent(92))
            insert.text(4, searchTerms(description, a.unit));
        else
            insert.null(4);
        insert.text(5, a.unit);
        insert.integer(6, a.group);
        if (r.percent(95))
            insert.real(7, std::round(purchase * 10000) / 10000);
        else
            insert.null(7);
        // A markup of 25 to 84 percent on the unrounded purchase price, rounded to the column's
        // two decimals. It is stored even where EKMitt is null.
        insert.real(8, std::round(purchase * (1.25 + r.below(60) / 100.0) * 100) / 100);
        insert.text(9, dateTime(r));
        insert.run();
    }
}

} // namespace

void createDemoDatabase(const QString &path, int addresses, int articles)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw Exception(QStringLiteral("Der Ordner '%1' konnte nicht angelegt werden").arg(QDir::toNativeSeparators(folder)));
    QTemporaryFile part(path + QStringLiteral(".XXXXXX"));
    if (!part.open())
        throw Exception(QStringLiteral("Die Demodatenbank konnte nicht angelegt werden: %1").arg(part.errorString()));
    // Only the reserved name is needed from here on; SQLite takes the empty file as a new
    // database.
    part.close();

    {
        // The inner block ends the connection before the rename, so that the file is complete and
        // no longer open when it moves.
        sqlite3 *raw = nullptr;
        const int rc = sqlite3_open_v2(QFile::encodeName(part.fileName()).constData(), &raw,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // Takes ownership before rc is checked, because a failed open usually still returns a
        // handle that must be closed.
        std::unique_ptr<sqlite3, CloseDb> db(raw);
        if (rc != SQLITE_OK)
            fail(raw);
        // Must come before the schema and the inserts: SQLite needs the collation on this
        // connection to order the keys of the text indexes.
        registerLatin1GeneralCollation(raw);
        auto exec = [raw](const char *sql) {
            if (sqlite3_exec(raw, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
                fail(raw);
        };
        // A half-built file is thrown away, so it needs no journal.
        exec("pragma journal_mode = off");
        // A negative size is in KiB, so this is 64 MiB.
        exec("pragma cache_size = -65536");
        // One transaction for all rows; otherwise each insert would commit by itself, which is far
        // slower.
        exec("begin");
        exec(Schema);
        insertAddresses(raw, addresses);
        insertArticles(raw, articles);
        // Built after the rows, in one sort each, instead of being updated at every insert.
        exec(Indexes);
        exec("commit");
        // The journal mode cannot change inside a transaction, so this waits for the commit.
        exec("pragma journal_mode = delete");
        // Needs the filled tables and their indexes, as it stores the statistics the query planner
        // uses.
        exec("analyze");
    }

    std::error_code error;
    std::filesystem::rename(part.fileName().toStdU16String(), path.toStdU16String(), error);
    if (error)
        throw Exception(QStringLiteral("Die Demodatenbank konnte nicht angelegt werden: %1")
                            .arg(QString::fromLocal8Bit(error.message())));
    // Until here any exception lets the destructor of part delete the unfinished file. After the
    // rename there is nothing left to remove.
    part.setAutoRemove(false);
}
