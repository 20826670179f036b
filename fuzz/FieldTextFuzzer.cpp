// Field texts as a user types them, into the fields of a real SQLite
// table's columns, in the C and the German locale: each text is taken or
// refused with a message, and what a taken value shows for editing is taken
// back as the same value.
#include "data/TADOConnection.h"
#include "data/TADOQuery.h"
#include "data/TField.h"
#include "data/client/Exception.h"
#include "data/module/ConnectionSettings.h"
#include "fuzz/FuzzCheck.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <fuzzer/FuzzedDataProvider.h>
#include <sqlite3.h>

namespace {

struct Table
{
    QTemporaryDir folder;
    TADOConnection connection{nullptr};
    TADOQuery query{nullptr};

    Table()
    {
        const QString path = folder.filePath(QStringLiteral("Felder.sqlite"));
        sqlite3 *db = nullptr;
        require(sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK, "the table's file opens", path);
        require(sqlite3_exec(db,
                             "create table W (Id BIGINT primary key, Name NVARCHAR(5), Menge INT, Klein SMALLINT,"
                             " Preis DECIMAL(18,2), Faktor FLOAT, Notiz NTEXT, Tag DATE, Zeit DATETIME, Flag BIT,"
                             " Wort TINYINT, Betrag DECIMAL(5,2), Ganz DECIMAL(12,0), Geld MONEY,"
                             " Kennung UNIQUEIDENTIFIER, Uhr TIME);"
                             "insert into W (Id) values (1);",
                             nullptr, nullptr, nullptr)
                    == SQLITE_OK,
                "the table is made");
        sqlite3_close(db);
        ConnectionSettings settings;
        settings.demo = false;
        settings.catalog = path;
        connection.SetConnectionString(settings.ConnectionString());
        connection.SetClient(settings.MakeClient());
        query.setObjectName(QStringLiteral("W"));
        query.SetConnection(&connection);
        query.SetSQL({QStringLiteral("select * from W")});
        query.Open();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static int argc = 1;
    static char name[] = "FieldTextFuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    static Table table;

    FuzzedDataProvider input(data, size);
    const auto &fields = table.query.Fields();
    TField *field = fields[input.ConsumeIntegralInRange<std::size_t>(0, fields.size() - 1)];
    const bool german = input.ConsumeBool();
    QLocale::setDefault(german ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c());
    const std::string bytes = input.ConsumeRemainingBytesAsString();
    const QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));

    table.query.Edit();
    try {
        field->SetText(text);
    } catch (const Exception &) {
        table.query.Cancel();
        return 0;
    }
    const Value taken = field->AsValue();
    const QString shown = field->EditText();
    try {
        field->SetText(shown);
    } catch (const Exception &) {
        require(false, "what a field shows for editing is taken again",
                field->FieldName() + u' ' + text + u' ' + shown);
    }
    require(field->AsValue() == taken, "what a field shows for editing gives the same value",
            field->FieldName() + u' ' + text + u' ' + shown);
    table.query.Cancel();
    return 0;
}
