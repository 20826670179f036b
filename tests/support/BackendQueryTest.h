#pragma once

#include "data/TADOConnection.h"
#include "data/TADOQuery.h"
#include "tests/support/DataBackends.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

// A suite over the table of backends: a connection and a query for the
// backend the test runs on. The test is skipped where its backend cannot run
// here; otherwise prepare() makes what the test needs.
class BackendQueryTest : public ::testing::TestWithParam<DataBackend::Kind>
{
protected:
    DataBackend backend_{GetParam()};
    TADOConnection connection_{nullptr};
    TADOQuery query_{nullptr};

    void SetUp() final
    {
        if (const QString why = backend_.missing(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        prepare();
    }
    virtual void prepare() = 0;

public:
    // A new database after the statements; the connection is set up for it.
    void make(const QStringList &statements)
    {
        query_.Close();
        connection_.Close();
        const ConnectionSettings s = backend_.create(statements);
        connection_.SetConnectionString(s.ConnectionString());
        connection_.SetClient(s.MakeClient());
    }
    TField *f(const char *name) { return query_.FieldByName(QLatin1String(name)); }
    QByteArray db(const QString &sql) { return backend_.scalar(sql); }
};
