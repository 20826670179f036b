#pragma once

#include <QString>
#include <QStringList>

// Makes a SQLite database file from SQL statements, replacing any file at
// path; fails the test on an error.
void makeSqliteFile(const QString &path, const QStringList &statements);

// Runs statements on an existing file over a connection of its own (the
// "other user").
void runSql(const QString &path, const QStringList &statements);

// The first cell of the first row, read over a connection of its own, as
// text; "NULL" for NULL, "<keine Zeile>" when there is no row.
QByteArray scalar(const QString &path, const QString &sql);

// The message of the Exception that f raises; "<keine Ausnahme>" if none.
template <class F>
QString messageOf(F &&f);

#include "data/client/Exception.h"
#include "tests/support/QtPrinters.h"

template <class F>
QString messageOf(F &&f)
{
    try {
        f();
    } catch (const Exception &e) {
        return e.message();
    }
    return QStringLiteral("<keine Ausnahme>");
}
