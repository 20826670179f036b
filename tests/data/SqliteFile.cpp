/*
 * Builds a database file from nothing by deleting what is at the path and running the statements
 * in order through SQLite's C interface, where a failed statement is reported and the next one
 * still runs.
 */
#include "SqliteFile.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

void runSql(const QString &path, const QStringList &statements)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
              SQLITE_OK);
    for (const QString &sql : statements) {
        char *error = nullptr;
        const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
        EXPECT_EQ(rc, SQLITE_OK) << sql.toStdString() << ": " << (error ? error : "");
        // sqlite3_free accepts null, so a statement without an error needs no branch.
        sqlite3_free(error);
    }
    sqlite3_close(db);
}

void makeSqliteFile(const QString &path, const QStringList &statements)
{
    QFile::remove(path);
    runSql(path, statements);
}
