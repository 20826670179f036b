#pragma once

#include "data/TADOConnection.h"
#include "data/TDataSet.h"

#include <QStringList>

// A data set over an SQL text run on a connection.
class TADOQuery : public TDataSet
{
    Q_OBJECT
public:
    explicit TADOQuery(QObject *owner);

    QStringList SQL() const { return sql_; }
    void SetSQL(const QStringList &lines) { sql_ = lines; }
    // The lines, each followed by CR LF.
    QString CommandText() const;
    TADOConnection *Connection() const { return connection_; }
    void SetConnection(TADOConnection *connection) { connection_ = connection; }

protected:
    std::unique_ptr<ResultSet> OpenResult() override;
    std::vector<Value> WriteRow(const RowWrite &write) override;

private:
    QStringList sql_;
    TADOConnection *connection_ = nullptr;
};
