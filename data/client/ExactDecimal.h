#pragma once

#include <QByteArrayView>
#include <QString>

// How a double comes back from SQLite: in its shortest exact digits (the
// SQLite client), or as SQLite's text of it, 15 significant digits (SQLite's
// ODBC driver).
enum class SqliteReadBack { Shortest, FifteenDigits };

// SQLite keeps a number written to a decimal column as a 64-bit integer or
// as a double, also where it is given as text. Refuses decimal text ("-12.50")
// that would not read back as the same decimal so ("1234567890123456.78"
// would come back as 1234567890123456.8), with a message that names the
// column; other text is not a number to SQLite and is kept as it is.
void checkSqliteHoldsExactly(QByteArrayView decimal, const QString &column, SqliteReadBack readBack);
