/*
 * Prepares, changes and reads SQLite files for tests through short-lived connections, apart from
 * the one the tested program holds.
 */
#include "tests/support/SqliteFile.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

void runSql(const QString &path, const QStringList &statements)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
        SQLITE_OK);
    // A failing statement is reported and the ones after it still run, because EXPECT does not
    // return as the ASSERT above does.
    for (const QString &sql : statements) {
        char *error = nullptr;
        const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
        EXPECT_EQ(rc, SQLITE_OK) << sql.toStdString() << ": " << (error ? error : "");
        sqlite3_free(error);
    }
    sqlite3_close(db);
}

void makeSqliteFile(const QString &path, const QStringList &statements)
{
    // runSql opens an existing file as it is, so old tables would stay without this.
    QFile::remove(path);
    runSql(path, statements);
}

QByteArray scalar(const QString &path, const QString &sql)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    // Still in place at the check below when the statement could not be prepared.
    QByteArray out = "<Fehler>";
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
        if (sqlite3_step(st) != SQLITE_ROW)
            out = "<keine Zeile>";
        else if (sqlite3_column_type(st, 0) == SQLITE_NULL)
            out = "NULL";
        else
            out = QByteArray(static_cast<const char *>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0));
    }
    // Has to read the message before the connection is closed.
    EXPECT_NE(out, "<Fehler>") << sql.toStdString() << ": " << sqlite3_errmsg(db);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}
