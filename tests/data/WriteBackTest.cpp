/*
 * Checks that rows edited in a dataset reach the database correctly, also when a second connection
 * has changed or deleted them since they were read. The fixture builds tables, a view and
 * triggers, then opens a query over them; a test edits fields, posts or deletes, and compares the
 * error message, the dataset's state and the stored values. The order within a test matters:
 * tables first, then the query reads its rows, then the other user writes, then the dataset does.
 * Triggers write into a log table, which shows how many statements really arrived. The whole set
 * runs once for each backend.
 */
#include "data/FindFirstMatch.h"
#include "data/TADOQuery.h"
#include "data/TDataLink.h"
#include "data/TDataSource.h"
#include "data/sqlite/SqliteClient.h"
#include "tests/support/BackendQueryTest.h"
#include "tests/support/LocaleText.h"
#include "tests/support/SqliteFile.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// A line break (CR LF, or LF alone) in the backend's SQL.
QString LineBreak(const DataBackend &backend, bool cr = true)
{
    // PostgreSQL's chr takes a single code point, so the pair is concatenated, while SQLite's char
    // takes both at once. The result is an SQL expression and not a literal; callers put it
    // between || operators, outside the quotes.
    if (backend.pg())
        return cr ? QStringLiteral("chr(13) || chr(10)") : QStringLiteral("chr(10)");
    return cr ? QStringLiteral("char(13, 10)") : QStringLiteral("char(10)");
}

// The rows every backend starts from; triggers are each database's own.
QStringList Schema(const DataBackend &backend)
{
    const QString crlf = LineBreak(backend);
    const QString lf = LineBreak(backend, false);
    // Several columns exist to provoke something. The check on PLZ refuses a sixth character,
    // Geaendert is raised by a trigger so that a read-back after a post is visible, and Anzeige is
    // an expression in the view that no table column can take.
    QStringList sql{
        QStringLiteral("create table Kunden (AdrNr BIGINT primary key, Na2 NVARCHAR(150), Na3 NVARCHAR(150),"
                       " Ort NVARCHAR(150), PLZ NVARCHAR(10) check (length(PLZ) <= 5), Betrag DECIMAL(18,2),"
                       " Faktor FLOAT, Notiz NTEXT, Tag DATETIME, Geaendert INT default 0)"),
        QStringLiteral("create view V as select AdrNr, Na2, Na3, Ort, PLZ, Betrag, Faktor, Notiz, Tag, Geaendert,"
                       " cast(Na2 || ', ' || Ort as VARCHAR(310)) as Anzeige from Kunden"),
        QStringLiteral("create table Log (Nr INTEGER primary key, Was NTEXT)"),
        // No key: found by all its columns.
        QStringLiteral("create table Notizen (Text NVARCHAR(50), Menge DECIMAL(10,2), Wert FLOAT, Lang NTEXT, Tag DATE)"),
        // A new row gets its number, a default and a trigger's value.
        QStringLiteral("create table Neu (Nr INTEGER primary key, Name NVARCHAR(20), Land NVARCHAR(3) default 'D',"
                       " Stempel NVARCHAR(20))"),
    };
    if (backend.pg()) {
        // A before trigger may assign to new, so PostgreSQL raises Geaendert within the same
        // update. The insert and delete trigger runs after the row is written, where the returned
        // value is ignored, hence the null.
        sql << QStringLiteral("create function kunden_geaendert() returns trigger language plpgsql as $$ begin"
                              " new.Geaendert := old.Geaendert + 1;"
                              " insert into Log (Was) values ('update ' || new.AdrNr); return new; end $$")
            << QStringLiteral("create trigger KundenGeaendert before update on Kunden for each row"
                              " execute function kunden_geaendert()")
            << QStringLiteral("create function kunden_log() returns trigger language plpgsql as $$ begin"
                              " insert into Log (Was) values (case tg_op when 'INSERT' then 'insert' else 'delete' end);"
                              " return null; end $$")
            << QStringLiteral("create trigger KundenNeu after insert or delete on Kunden for each row"
                              " execute function kunden_log()")
            << QStringLiteral("create function neu_stempel() returns trigger language plpgsql as $$ begin"
                              " new.Stempel := 'angelegt'; return new; end $$")
            << QStringLiteral("create trigger NeuStempel before insert on Neu for each row execute function neu_stempel()");
    } else {
        // SQLite can't assign to new, so the trigger updates the row a second time. Recursive
        // triggers are off by default, so this inner update doesn't fire the trigger again: one
        // edit raises Geaendert by 1 and logs one line.
        sql << QStringLiteral("create trigger KundenGeaendert after update on Kunden begin"
                              " update Kunden set Geaendert = Geaendert + 1 where AdrNr = new.AdrNr;"
                              " insert into Log (Was) values ('update ' || new.AdrNr); end")
            << QStringLiteral("create trigger KundenNeu after insert on Kunden begin insert into Log (Was) values ('insert'); end")
            << QStringLiteral("create trigger KundenWeg after delete on Kunden begin insert into Log (Was) values ('delete'); end")
            << QStringLiteral("create trigger NeuStempel after insert on Neu begin"
                              " update Neu set Stempel = 'angelegt' where Nr = new.Nr; end");
    }
    // The rows cover the awkward values: row 1 has a NULL in Na3 and a line break in Notiz, row 2
    // a third of one, which no decimal text holds exactly, and row 3 mostly NULLs. The two equal
    // 'dup' rows can't be told apart by any column.
    sql << QStringLiteral("insert into Kunden values (1, 'Müller', NULL, 'Berlin', '10115', 12.50, 0.1,"
                          " 'lang' || %1 || 'text', '2024-01-31 10:00:00', 0)").arg(crlf)
        << QStringLiteral("insert into Kunden values (2, 'Bauer', 'GmbH', 'Köln', '50667', 0.10, 1.0 / 3, NULL, NULL, 0)")
        << QStringLiteral("insert into Kunden values (3, 'Zander', 'KG', 'Ulm', '89073', NULL, NULL, NULL, NULL, 0)")
        << QStringLiteral("insert into Notizen values ('a', 1.10, 0.3, 'x' || %1 || 'y', '2024-02-29')").arg(lf)
        << QStringLiteral("insert into Notizen values ('b', 2, 1.0 / 3, NULL, NULL)")
        << QStringLiteral("insert into Notizen values ('dup', 1, 1, 'd', NULL)")
        << QStringLiteral("insert into Notizen values ('dup', 1, 1, 'd', NULL)")
        << QStringLiteral("delete from Log");
    // The last statement empties Log because the inserts into Kunden have already fired the insert
    // trigger. Without it each expected log would have to begin with three times 'insert'.
    return sql;
}

// Shared setup and database reading for the tests. A test may call make again to replace the
// tables that prepare built, but has to open its query afterwards, so that the rows are read from
// the new ones.
class WriteBack : public BackendQueryTest
{
protected:
    void prepare() override
    {
        make(Schema(backend_));
        query_.setObjectName(QStringLiteral("Q"));
        query_.SetConnection(&connection_);
    }

public:
    void open(const QString &sql)
    {
        // The test cases reuse one query, and the one before may have left it open or in the
        // middle of an edit. Closing drops such a change without writing it, as
        // ClosingDropsAPendingChange checks.
        query_.Close();
        query_.SetSQL({sql});
        query_.Open();
    }
    // The values of `expression` over `rows` (a query's FROM and what
    // follows), in their order, joined by `separator`.
    QByteArray joined(const QString &expression, const QString &rows, const QString &separator)
    {
        // The ordering stands inside the subselect, so the aggregate takes the values in that
        // order. With 'Was', 'Log order by Nr' and ';' the result reads like 'update 1;insert'.
        // Over no rows both aggregates give NULL and not an empty string. The arguments go into
        // the SQL as they are, so a separator with a quote would break it.
        return db(backend_.pg() ? QStringLiteral("select string_agg(x, '%3') from (select %1 as x from %2) s")
                                      .arg(expression, rows, separator)
                                : QStringLiteral("select group_concat(x, '%3') from (select %1 as x from %2)")
                                      .arg(expression, rows, separator));
    }
    QString log() { return QString::fromUtf8(joined(QStringLiteral("Was"), QStringLiteral("Log order by Nr"), QStringLiteral(";"))); }
};

} // namespace

// Another user (a second connection) changes the same rows between reading
// and writing back.
TEST_P(WriteBack, TwoUsers)
{
    // This text stops at the colon so that a case can append the column and the value now stored,
    // such as Na2 „Schulz“.
    const QString changed = QStringLiteral("Der Datensatz wurde inzwischen von einem anderen Benutzer geändert. "
                                           "Jetzt in der Datenbank: ");
    const QString deletedWhileEditing = QStringLiteral(
        "Der Datensatz wurde inzwischen von einem anderen Benutzer gelöscht. Ihre Änderung wurde nicht gespeichert. "
        "Brechen Sie mit Esc in der Liste ab, um Ihre Eingaben zu verwerfen; der Datensatz verschwindet dann aus der "
        "Liste");
    const QString deletedBefore = QStringLiteral(
        "Der Datensatz wurde inzwischen von einem anderen Benutzer gelöscht. Er wurde aus der Liste entfernt");
    // Without a key, a changed row and a deleted one look the same: no row matches the values that
    // were read. One message therefore has to cover both.
    const QString lostWithoutKey = QStringLiteral(
        "Der Datensatz wurde inzwischen von einem anderen Benutzer geändert oder gelöscht; ohne Schlüssel lässt er "
        "sich nicht wieder finden. Ihre Änderung wurde nicht gespeichert. Brechen Sie mit Esc in der Liste ab, um Ihre "
        "Eingaben zu verwerfen; der Datensatz verschwindet dann aus der Liste");
    using Action = std::function<void(WriteBack &)>;
    // The action runs long after this call has returned, so it copies the two pointers. They have
    // to point to string literals, which live as long as the program.
    auto set = [](const char *field, const char *text) -> Action {
        return [=](WriteBack &t) { t.f(field)->SetText(QString::fromUtf8(text)); };
    };
    // Sets each field to its own display text, as a user does who types the same thing again. The
    // copy capture takes the whole vector, not a reference to it; the temporary made from the
    // braces is gone by the time the action runs.
    auto retype = [](const std::vector<const char *> &fields) -> Action {
        return [=](WriteBack &t) {
            for (const char *name : fields)
                t.f(name)->SetText(t.f(name)->EditText());
        };
    };
    struct Case
    {
        const char *name;
        QString source;
        int recNo;
        Action edit;     // null: delete the row
        QString other;   // what the other user runs before we write
        QString message; // how the message begins; empty: written
        QString check;   // a query over the database afterwards ...
        QByteArray expected; // ... and what it gives
        // Through SQLite's driver, which reads floating-point numbers with
        // 15 digits only, where that gives something else.
        const char *roundedBySqliteDriver = nullptr;
        // A refused delete drops such a row from the list at once, a refused edit only on cancel.
        // Cases that set this have to give a null for the member before it.
        int left = 0; // rows that leave the list (when cancelled)
    };
    // PostgreSQL folds the names it was given unquoted to lower case.
    const QString notOne =
        QStringLiteral("Der Datensatz ist nicht eindeutig: 2 Zeilen der Tabelle '%1' stimmen mit ihm "
                       "überein. Es wurde nichts geändert")
            .arg(backend_.pg() ? QStringLiteral("notizen") : QStringLiteral("Notizen"));
    // The order is needed because recNo picks a row by its position. In the second query 'a' is 1,
    // 'b' is 2 and the equal 'dup' rows are 3 and 4.
    const QString view = QStringLiteral("select * from V order by AdrNr");
    const QString notes = QStringLiteral("select * from Notizen order by Text");
    // The cases draw the line between a conflict and none. In a table with a key, an edit
    // conflicts only over the column it writes: Na2 'Meier' and the other user's Ort 'Hamburg'
    // both survive. A delete conflicts over a change elsewhere too, so the new Ort 'Bonn' saves
    // row 2. Without a key all columns serve to find the row, so a changed Tag is enough to lose
    // it, and two equal rows are refused and not both written.
    const Case cases[] = {
        {"update against update", view, 1, set("Na2", "Meier"),
         QStringLiteral("update Kunden set Na2 = 'Schulz' where AdrNr = 1"), changed + QStringLiteral("Na2 „Schulz“"),
         QStringLiteral("select Na2 from Kunden where AdrNr = 1"), "Schulz"},
        {"update against an update of another column", view, 1, set("Na2", "Meier"),
         QStringLiteral("update Kunden set Ort = 'Hamburg' where AdrNr = 1"), QString(),
         QStringLiteral("select Na2 || ' ' || Ort from Kunden where AdrNr = 1"), "Meier Hamburg"},
        {"update against delete", view, 1, set("Na2", "Meier"), QStringLiteral("delete from Kunden where AdrNr = 1"),
         deletedWhileEditing, QStringLiteral("select count(*) from Kunden"), "2", nullptr, 1},
        {"delete against update", view, 2, nullptr, QStringLiteral("update Kunden set Ort = 'Bonn' where AdrNr = 2"),
         changed + QStringLiteral("Ort „Bonn“"), QStringLiteral("select Ort from Kunden where AdrNr = 2"), "Bonn"},
        {"delete against delete", view, 2, nullptr, QStringLiteral("delete from Kunden where AdrNr = 2"), deletedBefore,
         QStringLiteral("select count(*) from Kunden"), "2", nullptr, 1},
        {"delete alone", view, 2, nullptr, QString(), QString(),
         QStringLiteral("select count(*) from Kunden where AdrNr = 2"), "0"},
        {"a NULL original", view, 1, set("Na3", "Filiale"), QString(), QString(),
         QStringLiteral("select Na3 from Kunden where AdrNr = 1"), "Filiale"},
        {"a NULL original that the other user filled", view, 1, set("Na3", "Filiale"),
         QStringLiteral("update Kunden set Na3 = 'Zentrale' where AdrNr = 1"),
         changed + QStringLiteral("Na3 „Zentrale“"), QStringLiteral("select Na3 from Kunden where AdrNr = 1"),
         "Zentrale"},
        {"emptied against a change", view, 2, set("Na3", ""),
         QStringLiteral("update Kunden set Na3 = 'AG' where AdrNr = 2"), changed + QStringLiteral("Na3 „AG“"),
         QStringLiteral("select Na3 from Kunden where AdrNr = 2"), "AG"},
        {"decimal, float, long text and date retyped unchanged", view, 1, retype({"Betrag", "Faktor", "Notiz", "Tag"}),
         QString(), QString(),
         QStringLiteral("select count(*) from Kunden where AdrNr = 1 and Betrag = 12.5 and Faktor = 0.1"
                        " and Tag = '2024-01-31 10:00:00' and Notiz = 'lang' || %1 || 'text'")
             .arg(LineBreak(backend_)),
         "1"},
        {"a third of one retyped unchanged", view, 2, retype({"Faktor", "Betrag"}), QString(), QString(),
         QStringLiteral("select count(*) from Kunden where AdrNr = 2 and Faktor = 1.0 / 3"), "1", "0"},
        {"a table without a key", notes, 1, set("Text", "a2"), QString(), QString(),
         QStringLiteral("select count(*) from Notizen where Text = 'a2' and Menge = 1.1"), "1"},
        {"a table without a key, retyped unchanged", notes, 1, retype({"Text", "Menge", "Wert", "Lang", "Tag"}),
         QString(), QString(), QStringLiteral("select count(*) from Notizen"), "4"},
        {"a table without a key, changed by the other user", notes, 2, set("Text", "b2"),
         QStringLiteral("update Notizen set Tag = '2024-03-01' where Text = 'b'"), lostWithoutKey,
         QStringLiteral("select count(*) from Notizen where Text = 'b2'"), "0", nullptr, 1},
        {"a table without a key, two equal rows", notes, 3, set("Menge", "5"), QString(), notOne,
         QStringLiteral("select count(*) from Notizen where Text = 'dup' and Menge = 1"), "2"},
        {"a table without a key, deleting one of two equal rows", notes, 3, nullptr, QString(), notOne,
         QStringLiteral("select count(*) from Notizen where Text = 'dup'"), "2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs the full set of rows again, since the one before may have deleted or
        // changed some.
        make(Schema(backend_));
        open(c.source);
        // MoveBy is relative and opening leaves the first row current, so recNo 3 means two steps.
        // The test stops if another row is current, as the checks below would then speak about the
        // wrong one.
        query_.MoveBy(c.recNo - 1);
        ASSERT_EQ(query_.RecNo(), c.recNo);
        const int count = query_.RecordCount();
        // Holds one value per field in the order of Fields(), so a field's position there is also
        // its index here.
        std::vector<Value> typed;
        if (c.edit) {
            query_.Edit();
            c.edit(*this);
            for (const TField *field : query_.Fields())
                typed.push_back(field->AsValue());
        }
        // The other user writes after the row was read and typed but before it is written. Run
        // before open, the same statement would only change what is read, and no case could find a
        // conflict.
        if (!c.other.isEmpty())
            backend_.run({c.other});
        // An empty edit function stands for a delete. messageOf gives '<keine Ausnahme>' when
        // nothing was thrown, so a success can be compared like a message.
        const QString message = messageOf([&] { c.edit ? query_.Post() : query_.Delete(); });
        // Only the beginning of a refusal is compared, as the message may go on with advice. Case
        // is ignored because PostgreSQL reports na2 where SQLite reports Na2.
        if (c.message.isEmpty())
            EXPECT_EQ(message, QStringLiteral("<keine Ausnahme>"));
        else
            EXPECT_TRUE(message.startsWith(c.message, Qt::CaseInsensitive)) << message.toStdString();
        // Applies to the third of one: read with 15 digits and written back, it no longer equals
        // 1.0 / 3, so that case expects a count of 0 through this driver and 1 elsewhere.
        const bool rounded = c.roundedBySqliteDriver && backend_.kind() == DataBackend::Kind::OdbcSqlite;
        EXPECT_EQ(db(c.check), rounded ? QByteArray(c.roundedBySqliteDriver) : c.expected);
        if (c.message.isEmpty()) {
            EXPECT_EQ(query_.State(), dsBrowse);
            EXPECT_EQ(query_.RecordCount(), count - (c.edit ? 0 : 1));
            continue;
        }
        // Refused: a delete leaves the list as the database now has it; an
        // edit keeps the typed values until it is cancelled.
        if (!c.edit) {
            EXPECT_EQ(query_.State(), dsBrowse);
            // With three rows in the view, a delete against a delete leaves 2, while a delete
            // against an update leaves all 3.
            EXPECT_EQ(query_.RecordCount(), count - c.left);
            continue;
        }
        // Even a row that the other user deleted stays in the list here, since it still carries
        // the user's input.
        EXPECT_EQ(query_.RecordCount(), count);
        EXPECT_EQ(query_.State(), dsEdit);
        // ChangedFields gives pointers, so the search in Fields() turns each into its index in
        // typed.
        for (const TField *field : query_.ChangedFields())
            EXPECT_EQ(field->AsValue(),
                      typed[std::find(query_.Fields().begin(), query_.Fields().end(), field) - query_.Fields().begin()])
                << field->FieldName().toStdString();
        // Only now does a row deleted elsewhere go: for 'update against delete' the count falls
        // from 3 to 2.
        query_.Cancel();
        EXPECT_EQ(query_.State(), dsBrowse);
        EXPECT_EQ(query_.RecordCount(), count - c.left);
    }
}

TEST_P(WriteBack, ValuesTravelByteForByte)
{
    open(QStringLiteral("select * from V order by AdrNr"));
    // Each text holds characters that mean something in SQL: quotes, a statement end, comment
    // marks, LIKE wildcards and parameter names. The emoji takes two UTF-16 units and four UTF-8
    // bytes, which shows up a conversion that counts characters wrongly.
    const QString tricky[] = {
        QStringLiteral("O'Neill; DROP TABLE Kunden; --"),
        QStringLiteral("\"Zoë\" 😀 ß ÄÖÜ \\ % _ ?1 :name"),
        QStringLiteral("*/ /* ' '' ; --"),
    };
    QString big;
    // size() counts UTF-16 units, so the loop ends at the first line that brings the text to
    // 1048576 of them or more. Its umlauts and emojis make it longer still in UTF-8.
    for (int i = 0; big.size() < (1 << 20); ++i)
        big += QStringLiteral("Zeile %1 mit 'Quote', \"doppelt\"; -- Kommentar ü😀\r\n").arg(i);
    // The number serves as AdrNr in the checks and, less one, as the position in the list. That
    // holds because the view is ordered by AdrNr and its keys are 1, 2 and 3; a fourth text would
    // need a fourth row.
    int row = 1;
    for (const QString &text : tricky) {
        SCOPED_TRACE(text.toStdString());
        query_.GotoBookmark(query_.RowIdAt(row - 1));
        query_.Edit();
        f("Na2")->SetText(text);
        f("Notiz")->SetText(big + text);
        query_.Post();
        EXPECT_EQ(db(QStringLiteral("select Na2 from Kunden where AdrNr = %1").arg(row)), text.toUtf8());
        EXPECT_EQ(db(QStringLiteral("select Notiz from Kunden where AdrNr = %1").arg(row)), (big + text).toUtf8());
        // The dataset has to show the same text after the post as the database holds, without
        // being opened again.
        EXPECT_EQ(f("Na2")->AsString(), text);
        EXPECT_EQ(f("Notiz")->AsString(), big + text);
        ++row;
    }
    // The DROP TABLE in the first text was stored as text and not run.
    EXPECT_EQ(db(QStringLiteral("select count(*) from Kunden")), "3");
}

TEST_P(WriteBack, ARefusedPostKeepsTheTypedValues)
{
    open(QStringLiteral("select * from V order by AdrNr"));
    query_.Edit();
    f("Na2")->SetText(QStringLiteral("Neu"));
    // Six characters break the check on PLZ, which allows five. Na2 is valid by itself, so the
    // test also shows that one bad column holds back the whole row.
    f("PLZ")->SetText(QStringLiteral("123456"));
    const QString refused = messageOf([&] { query_.Post(); });
    // The database's own words, naming the rule.
    if (backend_.kind() == DataBackend::Kind::Sqlite) {
        EXPECT_EQ(refused, QStringLiteral("CHECK constraint failed: length(PLZ) <= 5"));
    }
    // The other backends wrap the database's words in their own, so only the column's name is
    // looked for, in either case.
    EXPECT_TRUE(refused.contains(u"plz", Qt::CaseInsensitive)) << refused.toStdString();
    EXPECT_EQ(query_.State(), dsEdit);
    EXPECT_EQ(f("Na2")->AsString(), QStringLiteral("Neu"));
    EXPECT_EQ(f("PLZ")->AsString(), QStringLiteral("123456"));
    EXPECT_EQ(query_.ChangedFields(), (std::vector<TField *>{f("Na2"), f("PLZ")}));
    // A move completes the change and so fails the same way, staying put.
    EXPECT_EQ(messageOf([&] { query_.Next(); }), refused);
    EXPECT_EQ(query_.RecNo(), 1);
    EXPECT_EQ(db(QStringLiteral("select Na2 from Kunden where AdrNr = 1")), "Müller");
    // The edit is still open after both refusals, so correcting PLZ is enough. The next post
    // writes Na2 along with it, although that was typed before the first attempt.
    f("PLZ")->SetText(QStringLiteral("12345"));
    query_.Post();
    EXPECT_EQ(db(QStringLiteral("select Na2 || PLZ from Kunden where AdrNr = 1")), "Neu12345");
    // Read back: the trigger's count. A computed column keeps what was read,
    // where the row is written to the view's table; PostgreSQL writes it
    // through the view and gives the view's row back.
    EXPECT_EQ(f("Geaendert")->AsLargeInt(), 1);
    EXPECT_EQ(f("Anzeige")->AsString(),
              backend_.pg() ? QStringLiteral("Neu, Berlin") : QStringLiteral("Müller, Berlin"));

    query_.Edit();
    f("PLZ")->SetText(QStringLiteral("999999"));
    EXPECT_NE(messageOf([&] { query_.Post(); }), QStringLiteral("<keine Ausnahme>"));
    query_.Cancel();
    // Cancel goes back to the last posted value, 12345, and not to the 10115 read when the query
    // was opened.
    EXPECT_EQ(f("PLZ")->AsString(), QStringLiteral("12345"));
    EXPECT_TRUE(query_.ChangedFields().empty());
}

TEST_P(WriteBack, CompletingThePendingChange)
{
    open(QStringLiteral("select * from V order by AdrNr"));
    struct Case
    {
        const char *name;
        std::function<void()> run;
        QString log;
        TDataSetState state;
        int recNo, count;
    };
    // The cases build on each other and can't be reordered or run alone. Each goes on from the row
    // and the data that the one before left, and the expected log is everything written since the
    // start. A case that must write nothing therefore repeats the log of its predecessor.
    const Case cases[] = {
        {"a move posts a changed row",
         [&] {
             query_.Edit();
             f("Ort")->SetText(QStringLiteral("Bonn"));
             query_.Next();
         },
         QStringLiteral("update 1"), dsBrowse, 2, 3},
        {"a move cancels an unchanged row",
         [&] {
             query_.Edit();
             query_.Next();
         },
         QStringLiteral("update 1"), dsBrowse, 3, 3},
        {"an untouched new row disappears on a move",
         [&] {
             // The new row is the fourth. It is dropped before the step back is taken: row 3 is
             // current again, and Prior then leads to 2, not to 3.
             query_.Append();
             query_.Prior();
         },
         QStringLiteral("update 1"), dsBrowse, 2, 3},
        {"a new row with input is posted by a move",
         [&] {
             // Nothing fills AdrNr by itself, so the key has to be typed. 9 sorts behind the
             // others, which makes this row the last one for the later cases.
             query_.Append();
             f("AdrNr")->SetText(QStringLiteral("9"));
             f("Na2")->SetText(QStringLiteral("Neu"));
             query_.First();
         },
         QStringLiteral("update 1;insert"), dsBrowse, 1, 4},
        {"cancel drops a new row with input",
         [&] {
             query_.Insert();
             f("AdrNr")->SetText(QStringLiteral("10"));
             query_.Cancel();
         },
         QStringLiteral("update 1;insert"), dsBrowse, 1, 4},
        {"a search posts first",
         [&] {
             // RowIdAt counts from 0, so 2 is the third row. The change to row 1 is written before
             // the jump, hence one more 'update 1'.
             query_.Edit();
             f("Ort")->SetText(QStringLiteral("Trier"));
             query_.GotoBookmark(query_.RowIdAt(2));
         },
         QStringLiteral("update 1;insert;update 1"), dsBrowse, 3, 4},
        {"delete while editing cancels",
         [&] {
             // The first Delete only ends the edit: the row stays, the count is still 4 and 'Gera'
             // is not written. Deleting a row takes a call made while browsing.
             query_.Edit();
             f("Ort")->SetText(QStringLiteral("Gera"));
             query_.Delete();
         },
         QStringLiteral("update 1;insert;update 1"), dsBrowse, 3, 4},
        {"delete the last row: the new last row is current",
         [&] {
             // Removes AdrNr 9, the fourth of four, so the current row becomes 3 of 3.
             query_.Last();
             query_.Delete();
         },
         QStringLiteral("update 1;insert;update 1;delete"), dsBrowse, 3, 3},
        {"delete a middle row: the row after it is current",
         [&] {
             // Goes back from row 3 to row 2, AdrNr 2. Once it is deleted, AdrNr 3 moves up to
             // position 2.
             query_.MoveBy(-1);
             query_.Delete();
         },
         QStringLiteral("update 1;insert;update 1;delete;delete"), dsBrowse, 2, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
        EXPECT_EQ(log(), c.log);
        EXPECT_EQ(query_.State(), c.state);
        EXPECT_EQ(query_.RecNo(), c.recNo);
        EXPECT_EQ(query_.RecordCount(), c.count);
    }
    // Row 1 went from 'Bonn' to 'Trier', and 'Gera' never arrived. AdrNr 2 and 9 are deleted, so
    // two rows are left.
    EXPECT_EQ(joined(QStringLiteral("AdrNr || Ort"), QStringLiteral("Kunden order by AdrNr"), QStringLiteral(",")),
              "1Trier,3Ulm");
}

TEST_P(WriteBack, ClosingDropsAPendingChange)
{
    open(QStringLiteral("select * from V order by AdrNr"));
    query_.Edit();
    f("Ort")->SetText(QStringLiteral("Bonn"));
    query_.Close();
    // The aggregate over an empty Log gives NULL, which means that no trigger fired and so no row
    // was written.
    EXPECT_EQ(log(), QStringLiteral("NULL"));
    EXPECT_EQ(db(QStringLiteral("select Ort from Kunden where AdrNr = 1")), "Berlin");
}

TEST_P(WriteBack, ANewRowShowsWhatTheDatabaseMadeOfIt)
{
    open(QStringLiteral("select * from Neu"));
    EXPECT_TRUE(f("Nr")->ReadOnly());
    query_.Append();
    // The message is built with the field's own name because PostgreSQL gives it in lower case.
    EXPECT_EQ(messageOf([&] { f("Nr")->SetText(QStringLiteral("5")); }),
              QStringLiteral("Feld '%1' kann nicht verändert werden").arg(f("Nr")->FieldName()));
    f("Name")->SetText(QStringLiteral("Erster"));
    query_.Post();
    // Neither the number nor the two values below were typed. They can only be here because the
    // post read the new row back, including what the trigger set.
    EXPECT_EQ(f("Nr")->AsLargeInt(), 1);
    EXPECT_EQ(f("Land")->AsString(), QStringLiteral("D"));
    EXPECT_EQ(f("Stempel")->AsString(), QStringLiteral("angelegt"));
    EXPECT_EQ(query_.RecNo(), 1);
    // A new row with nothing typed, posted on purpose, takes the defaults.
    query_.Append();
    // An explicit Post writes the row even without input, whereas a move would have dropped it, as
    // CompletingThePendingChange shows.
    query_.Post();
    EXPECT_EQ(f("Nr")->AsLargeInt(), 2);
    EXPECT_TRUE(f("Name")->IsNull());
    EXPECT_EQ(query_.RecordCount(), 2);
    EXPECT_EQ(joined(QStringLiteral("Nr || Land || Stempel"), QStringLiteral("Neu order by Nr"), QStringLiteral(",")),
              "1Dangelegt,2Dangelegt");
}

// A view column that the database can't write keeps its value, without a
// word (the field itself is declared, so not read-only).
TEST_P(WriteBack, AComputedViewColumnIsSkipped)
{
    open(QStringLiteral("select * from V order by AdrNr"));
    // Made fields of computed columns are read-only; a declared field isn't.
    EXPECT_TRUE(f("Anzeige")->ReadOnly());
    // The fields are attached while the query is closed, so that the next Open reads the row into
    // these two and nothing refuses the input to Anzeige.
    query_.Close();
    TWideStringField *declared[] = {new TWideStringField(&query_), new TWideStringField(&query_)};
    declared[0]->SetFieldName(QStringLiteral("Anzeige"));
    declared[1]->SetFieldName(QStringLiteral("Ort"));
    for (TField *d : declared)
        d->SetDataSet(&query_);
    query_.Open();
    query_.Edit();
    declared[0]->SetText(QStringLiteral("geändert"));
    declared[1]->SetText(QStringLiteral("Jena"));
    query_.Post();
    // The typed 'geändert' is lost on each backend, without an error. PostgreSQL returns the
    // view's row, so the text is computed anew from 'Jena'; the others keep the text as it was
    // read, with 'Berlin'.
    EXPECT_EQ(declared[0]->AsString(),
              backend_.pg() ? QStringLiteral("Müller, Jena") : QStringLiteral("Müller, Berlin"));
    EXPECT_EQ(declared[1]->AsString(), QStringLiteral("Jena"));
    EXPECT_EQ(db(QStringLiteral("select Ort from Kunden where AdrNr = 1")), "Jena");
    query_.Edit();
    declared[0]->SetText(QStringLiteral("nur das"));
    query_.Post(); // nothing to write: no statement at all
    // The one entry comes from the first post. The second had only the computed column to write,
    // so the trigger did not fire again.
    EXPECT_EQ(log(), QStringLiteral("update 1"));
    EXPECT_EQ(query_.State(), dsBrowse);
}

// Controls write their input before a post; AutoEdit starts editing.
TEST_P(WriteBack, DataSourcesCollectInput)
{
    open(QStringLiteral("select * from V order by AdrNr"));
    TDataSource source(nullptr);
    source.SetDataSet(&query_);
    TDataLink control(nullptr);
    control.SetDataSource(&source);
    QString input;
    // Plays a control whose text is not yet in the field. The dataset asks for it through the
    // source and the link before it completes a change; the empty check keeps an idle control from
    // blanking Ort.
    control.OnUpdateData = [&] {
        if (!input.isEmpty())
            query_.FieldByName(QStringLiteral("Ort"))->SetText(input);
    };
    source.Edit();
    EXPECT_EQ(query_.State(), dsEdit);
    input = QStringLiteral("Gotha");
    query_.Next(); // completes: the control's input makes the row changed
    EXPECT_EQ(db(QStringLiteral("select Ort from Kunden where AdrNr = 1")), "Gotha");
    input.clear();
    source.SetAutoEdit(false);
    // With AutoEdit off the same call leaves the dataset browsing, where it started an edit above.
    source.Edit();
    EXPECT_EQ(query_.State(), dsBrowse);

    // A link moved to another source, or gone, is asked no more.
    TDataSource other(nullptr);
    // The new source has no dataset, so the control's 'Erfurt' must not reach query_ any more.
    control.SetDataSource(&other);
    input = QStringLiteral("Erfurt");
    int asked = 0;
    {
        // This link lives only to the end of the block, while the source lives on. If the source
        // still knew it afterwards, the next move would call into a destroyed object.
        TDataLink gone(nullptr);
        gone.SetDataSource(&source);
        gone.OnUpdateData = [&] { ++asked; };
    }
    // Row 2 is current since the move above. Its Ort is read first, to show that the edit and the
    // move below change nothing in it.
    const QByteArray ort = db(QStringLiteral("select Ort from Kunden where AdrNr = 2"));
    query_.Edit();
    query_.Next();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(db(QStringLiteral("select Ort from Kunden where AdrNr = 2")), ort);
}

// Decimals stored as binary numbers are read as decimal text and bound as
// text when compared: every such number must compare equal to itself.
TEST_P(WriteBack, NumbersRetypedUnchangedAreNoConflict)
{
    // SQL Server's MONEY holds less than these numbers, SQLite's any.
    QStringList sql{QStringLiteral("create table Preise (Nr INTEGER primary key, Betrag DECIMAL(38,4), Wert FLOAT,"
                                   " Geld %1)")
                        .arg(backend_.pg() ? QStringLiteral("DECIMAL(38,4)") : QStringLiteral("MONEY"))};
    // The list mixes values that binary numbers can't hold exactly with very small, very large and
    // signed zero ones. 9007199254740993 is 2^53 + 1, the first whole number a double can't
    // represent. It has to stay ninth, since the last check looks for it under Nr 9; the value
    // left out for PostgreSQL comes after it and doesn't shift it.
    for (const char *v : {"0.1 + 0.2", "1.0 / 3", "1e-10", "123456789.123456789", "2.5e15", "-0.0001", "0", "-0.0",
                          "9007199254740993", "1e300", "4.35", "0.07"})
        if (!backend_.pg() || qstrcmp(v, "1e300") != 0) // beyond PostgreSQL's decimals
            sql << QStringLiteral("insert into Preise (Betrag, Wert, Geld) values (%1, %1, %1)")
                       .arg(QLatin1String(v));
    // Adds 300 random quotients with divisors from 1 to 97, which mostly have endless decimals. In
    // SQLite random() covers all 64-bit integers, so the remainder is taken before abs: abs of the
    // lowest one would fail with an overflow.
    sql << (backend_.pg()
                ? QStringLiteral("insert into Preise (Betrag, Wert, Geld) select r, r, r from"
                                 " (select random() * 100000 / (1 + floor(random() * 97)) as r"
                                 "  from generate_series(1, 300)) s")
                : QStringLiteral("insert into Preise (Betrag, Wert, Geld) select r, r, r from"
                                 " (select (random() % 100000000) / 1000.0 / (1 + abs(random() % 97)) as r"
                                 "  from (with recursive n(i) as (select 1 union all select i + 1 from n where i < 300)"
                                 "        select i from n))"));
    make(sql);
    open(QStringLiteral("select * from Preise"));
    int conflicts = 0;
    for (int i = 0; i < query_.RecordCount(); ++i) {
        query_.GotoBookmark(query_.RowIdAt(i));
        query_.Edit();
        for (const char *name : {"Betrag", "Wert", "Geld"})
            f(name)->SetText(f(name)->EditText());
        const QString message = messageOf([&] { query_.Post(); });
        if (message != QStringLiteral("<keine Ausnahme>")) {
            ++conflicts;
            // The random values differ from run to run, so the failure has to name them; otherwise
            // it could not be reproduced.
            ADD_FAILURE() << "row " << i << ": " << message.toStdString() << " Betrag "
                          << f("Betrag")->EditText().toStdString() << " Wert " << f("Wert")->EditText().toStdString();
            // Without this the next GotoBookmark would try to post the refused row again and throw
            // outside messageOf.
            query_.Cancel();
        }
    }
    EXPECT_EQ(conflicts, 0);
    // Written back, a whole number beyond a double's digits keeps them all.
    EXPECT_EQ(db(QStringLiteral("select count(*) from Preise where Nr = 9 and Betrag = 9007199254740993")), "1");
}

// Each column type against the other user changing that column, changing
// another one, or deleting the row; and the way out of every conflict:
// posting again overwrites knowingly, Esc shows what the database holds, a
// row deleted elsewhere leaves the list and the search.
TEST_P(WriteBack, NoColumnTypeIsOverwrittenSilently)
{
    const bool pg = backend_.pg();
    // Row 1 holds a telling value per column: the highest 64-bit integer, more digits than a
    // double keeps, milliseconds, trailing blanks, an empty string. %2 is a binary literal in the
    // backend's notation and %3 fills the columns that only PostgreSQL has. Row 2 is the one that
    // must be left when row 1 is deleted.
    const QString rows[] = {
        QStringLiteral("insert into Typen values (1, 'kurz', 'lang' || %1 || 'text', 12.50, 1.0 / 3, 7,"
                       " '2024-01-31 10:00:00.123', '1', %2, '6f9619ff-8b86-d011-b42d-00c04fc964ff',"
                       " 9223372036854775807, 12345678901234567890.0123456789, 0.1, '2024-02-29', '10:00:00.123',"
                       " 'ab', 'x  ', 'ß😀', '', 'mueller'%3)")
            .arg(LineBreak(backend_), pg ? QStringLiteral("'\\x00ff10'") : QStringLiteral("x'00ff10'"),
                 pg ? QStringLiteral(", '{\"a\": 1}', '2024-01-31 10:00:00.123+01', '1 day 02:03:04.5'") : QString()),
        QStringLiteral("insert into Typen (Nr, Kurz) values (2, 'zwei')"),
    };
    make({QStringLiteral("create table Typen (Nr INTEGER primary key, Kurz NVARCHAR(20), Lang NTEXT,"
                         " Betrag DECIMAL(18,2), Wert FLOAT, Menge INT, Zeit DATETIME, Ja BIT, Bytes VARBINARY(8),"
                         " Kennung UNIQUEIDENTIFIER, Gross BIGINT, Genau DECIMAL(38,10), Klein REAL, Datum DATE,"
                         " Uhr TIME, Fest NCHAR(10), Blank NVARCHAR(20), Uni NVARCHAR(20), Leer NVARCHAR(20),"
                         " Name NVARCHAR(20)%1)")
              // A collation that ignores case, as the demo database's does.
              .arg(pg ? QStringLiteral(", Daten JSON, Zone TIMESTAMPTZ, Dauer INTERVAL")
                      : QStringLiteral(" COLLATE NOCASE"))});
    // Where typed is null, isTyped describes the value that row 1 began with, as this is what the
    // post writes again.
    struct Column
    {
        const char *name;
        const char *typed;        // what the user types; null: the value read, set again
        QString other;            // what the other user writes, as SQL
        QString isTyped, isOther; // conditions on the row in the database
    };
    const QString bytes = pg ? QStringLiteral("'\\x00ff10'") : QStringLiteral("x'00ff10'");
    // Input uses a decimal comma, SQL a point. Some pairs differ only in what a loose comparison
    // overlooks: 'x' against 'x  ' in trailing blanks, 'Mueller' against 'mueller' in case. For
    // the latter isOther looks at the first letter through substr, whose result doesn't carry the
    // column's collation. The lowest 64-bit integer is written as a difference, because without
    // its sign the number would be too large. Menge has to stay at index 4, which the loop below
    // relies on.
    std::vector<Column> columns{
        {"Kurz", "neu", "'anders'", "Kurz = 'neu'", "Kurz = 'anders'"},
        {"Lang", "neu lang", "'anders lang'", "Lang = 'neu lang'", "Lang = 'anders lang'"},
        {"Betrag", "0,75", "0.25", "Betrag = 0.75", "Betrag = 0.25"},
        {"Wert", "0,75", "0.25", "Wert = 0.75", "Wert = 0.25"},
        {"Menge", "8", "9", "Menge = 8", "Menge = 9"},
        {"Zeit", Local("1.2.2024 11:00:00", "1 Feb 2024 11:00:00"), "'2024-03-01 12:00:00.456'",
         "cast(Zeit as varchar(30)) like '2024-02-01%'", "cast(Zeit as varchar(30)) like '2024-03-01 12:00:00.456%'"},
        {"Ja", "Falsch", "NULL", "Ja = '0'", "Ja is null"},
        {"Bytes", nullptr, pg ? QStringLiteral("'\\x00ff11'") : QStringLiteral("x'00ff11'"), "Bytes = " + bytes,
         pg ? QStringLiteral("Bytes = '\\x00ff11'") : QStringLiteral("Bytes = x'00ff11'")},
        {"Kennung", "7f9619ff-8b86-d011-b42d-00c04fc964ff", "'8f9619ff-8b86-d011-b42d-00c04fc964ff'",
         "Kennung = '7f9619ff-8b86-d011-b42d-00c04fc964ff'", "Kennung = '8f9619ff-8b86-d011-b42d-00c04fc964ff'"},
        {"Gross", "-9223372036854775808", "-1", "Gross = -9223372036854775807 - 1", "Gross = -1"},
        // SQLite holds such a number only as a double: typed, it is refused.
        {"Genau", pg ? "32345678901234567890,0123456789" : "0,125", "22345678901234567890.0123456789",
         pg ? QStringLiteral("Genau = 32345678901234567890.0123456789") : QStringLiteral("Genau = 0.125"),
         "Genau = 22345678901234567890.0123456789"},
        {"Klein", "0,75", "0.25", "Klein = 0.75", "Klein = 0.25"},
        {"Datum", Local("1.3.2024", "1 Mar 2024"), "'2024-03-02'", "Datum = '2024-03-01'", "Datum = '2024-03-02'"},
        {"Uhr", "11:00:00", "'12:00:00.5'", "cast(Uhr as varchar(20)) like '11:00:00%'",
         "cast(Uhr as varchar(20)) like '12:00:00.5%'"},
        {"Fest", "cd", "'ef'", "Fest = 'cd'", "Fest = 'ef'"},
        {"Blank", "y", "'x'", "Blank = 'y'", "Blank = 'x'"},
        {"Uni", "Straße 😀", "'ẞ'", "Uni = 'Straße 😀'", "Uni = 'ẞ'"},
        {"Leer", "voll", "NULL", "Leer = 'voll'", "Leer is null"},
        {"Name", "Meier", "'Mueller'", "Name = 'Meier'", "substr(Name, 1, 1) = 'M'"},
    };
    if (pg) {
        columns.push_back({"Daten", "{\"a\": 3}", "'{\"a\": 2}'", "cast(Daten as text) = '{\"a\": 3}'",
                           "cast(Daten as text) = '{\"a\": 2}'"});
        columns.push_back({"Zone", nullptr, "'2024-03-01 12:00:00+00'", "Zone = '2024-01-31 10:00:00.123+01'",
                           "Zone = '2024-03-01 12:00:00+00'"});
        columns.push_back({"Dauer", nullptr, "'2 days'", "Dauer = '1 day 02:03:04.5'", "Dauer = '2 days'"});
    }
    const QString changed = QStringLiteral("Der Datensatz wurde inzwischen von einem anderen Benutzer geändert. "
                                           "Jetzt in der Datenbank: ");
    const QString deleted = QStringLiteral("Der Datensatz wurde inzwischen von einem anderen Benutzer gelöscht.");
    // Formats a field as the conflict message does, with '(leer)' for NULL, so that the message
    // can be checked against the field itself.
    auto shown = [](const TField &field) { return field.IsNull() ? QStringLiteral("(leer)") : field.EditText(); };
    // Gives '1' if row 1 exists and meets the condition, otherwise '0'. The comparison happens in
    // the database, so display formats play no part.
    auto holds = [&](const QString &condition) {
        return db(QStringLiteral("select count(*) from Typen where Nr = 1 and %1").arg(condition));
    };

    // Same: the value read is set again, nobody else writes; the post
    // finds the row as read.
    enum Scenario { PostAgain, Esc, OtherColumn, PostDeleted, DeleteChanged, Same };
    for (const Column &c : columns) {
        // OtherColumn needs a column different from the one edited. That is Kurz, or Menge when
        // Kurz itself is being tested. The comparison is by address, so the loop has to go over
        // references and not copies.
        const Column &another = &c == &columns.front() ? columns[4] : columns.front();
        for (Scenario scenario : {PostAgain, Esc, OtherColumn, PostDeleted, DeleteChanged, Same}) {
            SCOPED_TRACE(std::string(c.name) + " scenario " + std::to_string(scenario));
            // Only the rows are replaced, the table stays. Each combination of column and scenario
            // thus starts with the same two rows.
            backend_.run({QStringLiteral("delete from Typen"), rows[0], rows[1]});
            open(QStringLiteral("select * from Typen order by Nr"));
            // Makes row 1 current and also sets up a later check: once the row has left the list,
            // the same search must fail.
            ASSERT_TRUE(FindFirstMatch(&query_, QStringLiteral("Kurz"), QStringLiteral("kurz"), false));
            TField *field = f(c.name);
            const Value read = field->AsValue();
            // The delete scenario must not begin an edit, because Delete would then only cancel it
            // and leave the row alone.
            if (scenario != DeleteChanged) {
                query_.Edit();
                if (c.typed && scenario != Same)
                    field->SetText(QString::fromUtf8(c.typed));
                else
                    field->SetAsValue(read);
            }
            const QString change = QStringLiteral("update Typen set %1 = %2 where Nr = 1");
            if (scenario == OtherColumn)
                backend_.run({change.arg(QLatin1String(another.name), another.other)});
            else if (scenario == PostDeleted)
                backend_.run({QStringLiteral("delete from Typen where Nr = 1")});
            else if (scenario != Same)
                backend_.run({change.arg(QLatin1String(c.name), c.other)});
            // Taken after the other user's write and just before our own; a refused post has to
            // leave the field at this value.
            const Value typed = field->AsValue();
            const QString message = messageOf([&] { scenario == DeleteChanged ? query_.Delete() : query_.Post(); });

            switch (scenario) {
            case Same:
                EXPECT_EQ(message, QStringLiteral("<keine Ausnahme>"));
                EXPECT_EQ(field->AsValue(), read);
                break;
            case OtherColumn:
                EXPECT_EQ(message, QStringLiteral("<keine Ausnahme>"));
                // An edit writes only its changed column, so neither user's value overwrites the
                // other's.
                EXPECT_EQ(holds(c.isTyped), "1");
                EXPECT_EQ(holds(another.isOther), "1");
                break;
            case PostAgain:
            case Esc:
                EXPECT_TRUE(message.startsWith(changed, Qt::CaseInsensitive)) << message.toStdString();
                EXPECT_EQ(holds(c.isOther), "1");
                EXPECT_EQ(query_.State(), dsEdit);
                EXPECT_EQ(field->AsValue(), typed);
                if (scenario == PostAgain) {
                    // After the refusal the dataset compares with what the database holds now, so
                    // the same post goes through and replaces the other user's value.
                    EXPECT_EQ(messageOf([&] { query_.Post(); }), QStringLiteral("<keine Ausnahme>"));
                    EXPECT_EQ(holds(c.isTyped), "1");
                } else {
                    // The cancel has to come first: only then does the field show the database's
                    // value, and its text can be looked for in the message.
                    query_.Cancel();
                    EXPECT_TRUE(message.contains(QStringLiteral("%1 „%2“").arg(field->FieldName(), shown(*field))))
                        << message.toStdString() << " / " << field->EditText().toStdString();
                    EXPECT_NE(field->AsValue(), typed);
                    EXPECT_EQ(holds(c.isOther), "1");
                    // The search knows the row by what it holds now.
                    if (&c == &columns.front()) {
                        EXPECT_TRUE(FindFirstMatch(&query_, QStringLiteral("Kurz"), QStringLiteral("anders"), false));
                    }
                }
                break;
            case PostDeleted:
                EXPECT_TRUE(message.startsWith(deleted)) << message.toStdString();
                EXPECT_EQ(query_.State(), dsEdit);
                // Posting again doesn't help here, in contrast to a changed row: there is nothing
                // left to overwrite, and the row isn't inserted anew.
                EXPECT_EQ(messageOf([&] { query_.Post(); }), message);
                query_.Cancel();
                EXPECT_EQ(query_.RecordCount(), 1);
                EXPECT_EQ(f("Kurz")->AsString(), QStringLiteral("zwei"));
                EXPECT_FALSE(FindFirstMatch(&query_, QStringLiteral("Kurz"), QStringLiteral("kurz"), false));
                break;
            case DeleteChanged:
                EXPECT_TRUE(message.startsWith(changed, Qt::CaseInsensitive)) << message.toStdString();
                // After a refused delete the field shows the other user's value at once, without a
                // cancel, since there was no input to keep.
                EXPECT_TRUE(message.contains(QStringLiteral("%1 „%2“").arg(field->FieldName(), shown(*field))))
                    << message.toStdString();
                EXPECT_EQ(holds(c.isOther), "1");
                EXPECT_EQ(query_.RecordCount(), 2);
                // The row in the list now matches the database, so the second attempt deletes it.
                query_.Delete();
                EXPECT_EQ(query_.RecordCount(), 1);
                EXPECT_EQ(db(QStringLiteral("select count(*) from Typen")), "1");
                break;
            }
        }
    }
}

// A row of a view over two tables: a change of both goes to each table in
// one transaction, and when the second finds its row changed by someone
// else, the first is undone too.
TEST_P(WriteBack, AViewOverTwoTablesIsWrittenWhole)
{
    make({QStringLiteral("create table Firmen (FNr INTEGER primary key, Firma NVARCHAR(50))"),
          QStringLiteral("create table Personen (PNr INTEGER primary key, FNr INT, Name NVARCHAR(50))"),
          QStringLiteral("create view VP as select p.PNr, p.Name, f.FNr, f.Firma"
                         " from Personen p join Firmen f on f.FNr = p.FNr"),
          QStringLiteral("insert into Firmen values (1, 'Zelm')"), QStringLiteral("insert into Firmen values (2, 'Bauer')"),
          QStringLiteral("insert into Personen values (10, 1, 'Anna')"),
          QStringLiteral("insert into Personen values (11, 2, 'Otto')")});
    open(QStringLiteral("select * from VP order by PNr"));
    // Reads the two tables by their keys and not through the view, so that it shows what was
    // stored in each.
    const QString both = QStringLiteral("select p.Name || ' ' || f.Firma from Personen p, Firmen f"
                                        " where p.PNr = 10 and f.FNr = 1");
    if (backend_.pg()) {
        // Its view is not writable: the columns say so, and stay as they are.
        EXPECT_TRUE(f("Name")->ReadOnly());
        EXPECT_TRUE(f("Firma")->ReadOnly());
        return;
    }
    // Name belongs to Personen and Firma to Firmen, so this one post has to write to two tables.
    query_.Edit();
    f("Name")->SetText(QStringLiteral("Anne"));
    f("Firma")->SetText(QStringLiteral("Zelm GmbH"));
    query_.Post();
    EXPECT_EQ(db(both), "Anne Zelm GmbH");
    EXPECT_EQ(f("Firma")->AsString(), QStringLiteral("Zelm GmbH"));

    query_.Edit();
    f("Name")->SetText(QStringLiteral("Anna"));
    f("Firma")->SetText(QStringLiteral("Zelm AG"));
    // Touches only the company. The person's row is still as it was read, so writing Name alone
    // would succeed.
    backend_.run({QStringLiteral("update Firmen set Firma = 'Zelm KG' where FNr = 1")});
    const QString message = messageOf([&] { query_.Post(); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("Der Datensatz wurde inzwischen von einem anderen Benutzer geändert. "
                                                  "Jetzt in der Datenbank: Firma „Zelm KG“. Ihre Änderung")))
        << message.toStdString();
    // The name is still 'Anne' and not the typed 'Anna': the write to Personen was undone together
    // with the refused one to Firmen.
    EXPECT_EQ(db(both), "Anne Zelm KG");
    EXPECT_EQ(query_.State(), dsEdit);
    query_.Post(); // knowingly over the other change
    EXPECT_EQ(db(both), "Anna Zelm AG");
}

// A write whose trigger never ends stops at the time limit, as a query
// does; nothing is written and the row keeps what was typed.
TEST_P(WriteBack, AWriteStopsAtTheTimeLimit)
{
    if (backend_.kind() != DataBackend::Kind::Sqlite)
        GTEST_SKIP() << "over ODBC the driver keeps the limit";
    // The recursive query has no end condition, so its count never finishes. %1 is both the event
    // and a part of the trigger's name, which gives two triggers from one text.
    const QString endless = QStringLiteral(
        "create trigger Endlos%1 after %1 on Endlos begin select count(*) from"
        " (with recursive n(i) as (select 1 union all select i + 1 from n) select i from n); end");
    make({QStringLiteral("create table Endlos (Nr INTEGER primary key, Name NVARCHAR(20))"),
          QStringLiteral("insert into Endlos values (1, 'alt')"), QStringLiteral("insert into Endlos values (2, 'b')"),
          endless.arg(QLatin1String("update")), endless.arg(QLatin1String("delete"))});
    open(QStringLiteral("select * from Endlos order by Nr"));
    // The time limit is set on the SQLite client, not on the connection. The check below stops the
    // test before a null pointer is used.
    auto *client = dynamic_cast<SqliteClient *>(connection_.Client());
    ASSERT_TRUE(client);
    // Set only after the tables are built and the rows are read, so one second has to be enough
    // just for the writes under test.
    client->setCommandTimeout(1);
    const QString timeout = QStringLiteral("Das Zeitlimit der Abfrage ist abgelaufen (1 s)");
    query_.Edit();
    f("Name")->SetText(QStringLiteral("neu"));
    EXPECT_EQ(messageOf([&] { query_.Post(); }), timeout);
    EXPECT_EQ(query_.State(), dsEdit);
    EXPECT_EQ(f("Name")->AsString(), QStringLiteral("neu"));
    // Ends the refused edit first; otherwise the Delete below would only cancel it and the delete
    // trigger would never run.
    query_.Cancel();
    EXPECT_EQ(messageOf([&] { query_.Delete(); }), timeout);
    EXPECT_EQ(query_.RecordCount(), 2);
    // Both triggers run after the change to the row, so 'alt' and two rows show that the
    // interrupted statements were undone as a whole.
    EXPECT_EQ(db(QStringLiteral("select group_concat(Name) from Endlos")), "alt,b");
}

// Runs each test above once per entry of DataBackend::All, with DataBackendName supplying the part
// of the test's name that tells the backends apart.
INSTANTIATE_TEST_SUITE_P(Backends, WriteBack, ::testing::ValuesIn(DataBackend::All), DataBackendName());
