#include "data/client/ProviderRefusal.h"

#include <QStringList>
#include <functional>

namespace {

enum class Refusal {
    Other,
    DuplicateKey,
    DuplicateValue,
    RequiredValue,
    Constraint,
    MissingObject,
    LoginFailed,
    NoConnection
};

// One provider error the clerk is told of; the first that fits counts.
struct ProviderError
{
    const char16_t *state; // the driver's SQLSTATE; empty from the SQLite client
    qint64 code;           // the database's own code; 0: any
    Refusal refusal;
};

constexpr ProviderError Known[] = {
    // The SQLite client: SQLite's extended result codes.
    {u"", 1555, Refusal::DuplicateKey},   // SQLITE_CONSTRAINT_PRIMARYKEY
    {u"", 2067, Refusal::DuplicateValue}, // SQLITE_CONSTRAINT_UNIQUE: a unique index beside the key
    {u"", 1299, Refusal::RequiredValue},  // SQLITE_CONSTRAINT_NOTNULL
    // SQLite's ODBC driver gives only the primary code, SQLITE_CONSTRAINT,
    // which doesn't tell a duplicate key from an empty required field.
    {u"HY000", 19, Refusal::Constraint},
    // SQL Server's message numbers under the state its drivers give them:
    // a duplicate in a primary key or unique constraint, in a unique index,
    // NULL in a column that allows none.
    {u"23000", 2627, Refusal::DuplicateValue},
    {u"23000", 2601, Refusal::DuplicateValue},
    {u"23000", 515, Refusal::RequiredValue},
    // The standard states.
    {u"23505", 0, Refusal::DuplicateValue},
    {u"23502", 0, Refusal::RequiredValue},
    {u"23000", 0, Refusal::Constraint},
    {u"42P01", 0, Refusal::MissingObject},
    {u"42S02", 0, Refusal::MissingObject}, // SQL Server's 208 among others
    {u"28000", 0, Refusal::LoginFailed},   // SQL Server's 18456 among others
    {u"28P01", 0, Refusal::LoginFailed},
    // PostgreSQL's driver says this for a refused login as for a server it
    // can't reach.
    {u"08001", 0, Refusal::NoConnection},
};

Refusal refusalOf(const EDatabaseError &e)
{
    for (const ProviderError &known : Known)
        if (e.sqlState() == QStringView(known.state) && (known.code == 0 || known.code == e.nativeCode()))
            return known.refusal;
    return Refusal::Other;
}

bool isNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Whether the provider's text names the column: the name as a whole word,
// in any case (PostgreSQL folds names to lower case).
bool names(const QString &text, const QString &name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype at = text.indexOf(name, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(name, at + 1, Qt::CaseInsensitive)) {
        const qsizetype end = at + name.size();
        if ((at == 0 || !isNameCharacter(text[at - 1])) && (end == text.size() || !isNameCharacter(text[end])))
            return true;
    }
    return false;
}

// The columns of the refused row that the provider's text names, of those
// whose value `about` picks.
QStringList namedColumns(const EDatabaseError &e, const std::vector<ColumnDescription> &columns, const RowWrite *write,
                         const std::function<bool(const Value &)> &about)
{
    QStringList named;
    if (!write || write->kind == RowWrite::Kind::Delete)
        return named;
    for (std::size_t i = 0; i < columns.size() && i < write->values.size(); ++i) {
        const ColumnDescription &c = columns[i];
        if (about(write->values[i]) && names(e.message(), c.baseColumn.isEmpty() ? c.name : c.baseColumn))
            named << c.name;
    }
    return named;
}

QStringList keyOf(const std::vector<ColumnDescription> &columns)
{
    QStringList key;
    for (const ColumnDescription &c : columns)
        if (c.primaryKey)
            key << c.name;
    return key;
}

// Whether the write gives the row a key value: a new row's, or a changed one.
bool setsKey(const std::vector<ColumnDescription> &columns, const RowWrite &write)
{
    if (write.kind == RowWrite::Kind::Insert) {
        for (std::size_t i = 0; i < columns.size() && i < write.values.size(); ++i)
            if (columns[i].primaryKey && !write.values[i].isNull())
                return true;
    } else if (write.kind == RowWrite::Kind::Update) {
        for (int column : write.changed)
            if (columns[std::size_t(column)].primaryKey)
                return true;
    }
    return false;
}

// The columns the message names for the refusal; empty where none is known.
QStringList columnsOf(Refusal refusal, const EDatabaseError &e, const std::vector<ColumnDescription> &columns,
                      const RowWrite *write)
{
    const auto filled = [](const Value &v) { return !v.isNull(); };
    const auto empty = [](const Value &v) { return v.isNull(); };
    switch (refusal) {
    case Refusal::DuplicateKey: return keyOf(columns);
    case Refusal::DuplicateValue: {
        // SQL Server's text names the constraint, not its columns: a new
        // or changed key is then taken as the duplicate.
        QStringList named = namedColumns(e, columns, write, filled);
        if (!named.isEmpty())
            return named;
        return write && setsKey(columns, *write) ? keyOf(columns) : QStringList();
    }
    case Refusal::RequiredValue: {
        // Each database names the one column it found empty.
        const QStringList named = namedColumns(e, columns, write, empty);
        return named.size() == 1 ? named : QStringList();
    }
    case Refusal::Constraint: return namedColumns(e, columns, write, [](const Value &) { return true; });
    default: return {};
    }
}

} // namespace

std::optional<EDatabaseError> explainedRefusal(const EDatabaseError &error, const QString &list,
                                               const std::vector<ColumnDescription> &columns, const RowWrite *write)
{
    const Refusal refusal = refusalOf(error);
    const QString named = columnsOf(refusal, error, columns, write).join(QStringLiteral(", "));
    QString what;
    switch (refusal) {
    case Refusal::Other: return std::nullopt;
    case Refusal::DuplicateKey:
    case Refusal::DuplicateValue:
        what = named.isEmpty()
            ? QStringLiteral("%1: Der Datensatz wurde nicht gespeichert, weil es schon einen Datensatz mit diesem "
                             "Schlüssel gibt. Bitte einen anderen Wert eingeben oder die Änderung mit Esc verwerfen")
                  .arg(list)
            : QStringLiteral("%1: Der Datensatz wurde nicht gespeichert, weil es schon einen Datensatz mit diesem "
                             "Wert in %2 gibt. Bitte einen anderen Wert eingeben oder die Änderung mit Esc verwerfen")
                  .arg(list, named);
        break;
    case Refusal::RequiredValue:
        what = named.isEmpty()
            ? QStringLiteral("%1: Der Datensatz wurde nicht gespeichert, weil ein Pflichtfeld leer ist. Bitte das "
                             "Feld ausfüllen oder die Änderung mit Esc verwerfen")
                  .arg(list)
            : QStringLiteral("%1: Der Datensatz wurde nicht gespeichert, weil das Pflichtfeld %2 leer ist. Bitte %2 "
                             "ausfüllen oder die Änderung mit Esc verwerfen")
                  .arg(list, named);
        break;
    case Refusal::Constraint:
        what = QStringLiteral("%1: Der Datensatz wurde nicht gespeichert, weil er %2eine Regel der Datenbank verletzt "
                              "(etwa einen doppelten Schlüssel oder ein leeres Pflichtfeld). Bitte %3 prüfen oder "
                              "die Änderung mit Esc verwerfen")
                   .arg(list, named.isEmpty() ? QString() : QStringLiteral("in %1 ").arg(named),
                        named.isEmpty() ? QStringLiteral("die Eingaben") : named);
        break;
    case Refusal::MissingObject:
        what = QStringLiteral("%1: Die Tabelle oder Sicht, aus der die Liste gelesen wird, fehlt in der Datenbank. "
                              "Bitte die Datenbankverwaltung verständigen; die Liste bleibt leer")
                   .arg(list);
        break;
    case Refusal::LoginFailed:
        what = QStringLiteral("Die Anmeldung am Datenbankserver wurde abgelehnt. Bitte Benutzer und Kennwort prüfen "
                              "und das Kennwort gegebenenfalls mit zelmdaten-passwort neu speichern");
        break;
    case Refusal::NoConnection:
        what = QStringLiteral("Die Verbindung zum Datenbankserver kam nicht zustande: Der Server ist nicht erreichbar "
                              "oder hat die Anmeldung abgelehnt. Bitte Server, Benutzer und Kennwort in den "
                              "Einstellungen prüfen und das Programm neu starten");
        break;
    }
    return EDatabaseError(what + u'\n' + error.message(), error.sqlState(), error.nativeCode());
}
