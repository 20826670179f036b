#pragma once

#include <QString>

// What the user reads when more than one place raises the same failure,
// named once so that the places cannot drift apart; here, in the lowest
// layer, so that every layer can name them. A message with "%1" is filled
// with arg().
namespace messages {

// A client asked to run or write on a connection it does not hold: the
// ODBC client after a lost connection it could not open again.
inline const QString NotConnected = QStringLiteral("Keine Verbindung zur Datenbank");
// A statement or write on a connection that was closed.
inline const QString ConnectionClosed = QStringLiteral("Die Verbindung zur Datenbank ist geschlossen");
// A wait for the database that outlasted the command time-out; %1: its seconds.
inline const QString CommandTimedOut = QStringLiteral("Das Zeitlimit der Abfrage ist abgelaufen (%1 s)");

// Edit, insert, append or delete on a data set whose rows may not be changed.
inline const QString DataSetReadOnly =
    QStringLiteral("Eine Datenmenge, die nur zum Lesen ist, kann nicht geändert werden");
// %1: the name looked up.
inline const QString FieldNotFound = QStringLiteral("Feld '%1' nicht gefunden");
// %1: the criterion, or the field it names.
inline const QString CriterionUnusable = QStringLiteral("Suchkriterium nicht auswertbar: %1");

} // namespace messages
