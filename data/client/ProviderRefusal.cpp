#include "data/client/ProviderRefusal.h"

#include <QStringList>

namespace {

enum class Refusal { Other, DuplicateKey, RequiredValue, Constraint, MissingObject, LoginFailed, NoConnection };

// SQLite's extended result codes.
constexpr qint64 SqliteConstraint = 19;
constexpr qint64 SqliteConstraintNotNull = 1299;
constexpr qint64 SqliteConstraintPrimaryKey = 1555;
constexpr qint64 SqliteConstraintUnique = 2067;
// SQL Server's message numbers.
constexpr qint64 SqlServerDuplicateKey = 2627, SqlServerDuplicateIndexKey = 2601, SqlServerNullNotAllowed = 515;

Refusal refusalOf(const EDatabaseError &e)
{
    const QString &state = e.sqlState();
    const qint64 code = e.nativeCode();
    if (state == u"23505")
        return Refusal::DuplicateKey;
    if (state == u"23502")
        return Refusal::RequiredValue;
    if (state == u"23000") {
        if (code == SqlServerDuplicateKey || code == SqlServerDuplicateIndexKey)
            return Refusal::DuplicateKey;
        if (code == SqlServerNullNotAllowed)
            return Refusal::RequiredValue;
        return Refusal::Constraint;
    }
    if (state == u"42P01" || state == u"42S02")
        return Refusal::MissingObject;
    if (state == u"28000" || state == u"28P01")
        return Refusal::LoginFailed;
    // PostgreSQL's driver says this for a refused login as for a server it
    // can't reach.
    if (state == u"08001")
        return Refusal::NoConnection;
    if (state.isEmpty()) {
        // The SQLite client: the extended code.
        if (code == SqliteConstraintPrimaryKey || code == SqliteConstraintUnique)
            return Refusal::DuplicateKey;
        if (code == SqliteConstraintNotNull)
            return Refusal::RequiredValue;
    } else if (state == u"HY000" && code == SqliteConstraint) {
        // SQLite's ODBC driver gives only the primary code, which doesn't
        // tell a duplicate key from an empty required field.
        return Refusal::Constraint;
    }
    return Refusal::Other;
}

QString keyOf(const std::vector<ColumnDescription> &columns)
{
    QStringList key;
    for (const ColumnDescription &c : columns)
        if (c.primaryKey)
            key << c.name;
    return key.join(QStringLiteral(", "));
}

} // namespace

std::optional<EDatabaseError> explainedRefusal(const EDatabaseError &error, const QString &list,
                                const std::vector<ColumnDescription> &columns)
{
    QString what;
    switch (refusalOf(error)) {
    case Refusal::Other:
        return std::nullopt;
    case Refusal::DuplicateKey: {
        const QString key = keyOf(columns);
        what = key.isEmpty()
            ? QStringLiteral("%1: Der Datensatz wurde nicht gespeichert, weil es schon einen Datensatz mit diesem "
                             "Schlüssel gibt. Bitte einen anderen Wert eingeben oder die Änderung mit Esc verwerfen")
                  .arg(list)
            : QStringLiteral("%1: Der Datensatz wurde nicht gespeichert, weil es schon einen Datensatz mit diesem "
                             "Wert in %2 gibt. Bitte einen anderen Wert eingeben oder die Änderung mit Esc verwerfen")
                  .arg(list, key);
        break;
    }
    case Refusal::RequiredValue:
        what = QStringLiteral("%1: Der Datensatz wurde nicht gespeichert, weil ein Pflichtfeld leer ist. Bitte das "
                              "Feld ausfüllen oder die Änderung mit Esc verwerfen")
                   .arg(list);
        break;
    case Refusal::Constraint:
        what = QStringLiteral("%1: Der Datensatz wurde nicht gespeichert, weil er eine Regel der Datenbank verletzt "
                              "(etwa einen doppelten Schlüssel oder ein leeres Pflichtfeld). Bitte die Eingaben "
                              "prüfen oder die Änderung mit Esc verwerfen")
                   .arg(list);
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
