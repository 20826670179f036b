#pragma once

#include "data/client/Exception.h"
#include "data/client/ResultSet.h"
#include "data/client/RowWrite.h"

#include <QString>
#include <functional>
#include <memory>

// What the data layer needs of a database: one connection, results held on
// the client side, rows written back one at a time. Every failure is an
// EDatabaseError carrying the client's own description of it.
class DatabaseClient
{
public:
    virtual ~DatabaseClient() = default;

    // The pairs of the connection string name the catalog, the server and
    // the login; a client takes the pairs it understands.
    virtual void connect(const QString &connectionString) = 0;
    virtual void close() = 0;
    virtual bool isConnected() const = 0;

    // How long one statement may wait for the database before it fails: for
    // its answer, for each next block of rows while they are read (a long
    // list that comes in steadily is read whole), or for a lock another user
    // holds; 30 seconds unless set; set before connecting.
    virtual void setCommandTimeout(int seconds) = 0;

    // Runs the text unchanged and returns the first of its results that has
    // rows (columns), or null when no such result is left.
    virtual std::unique_ptr<ResultSet> execute(const QString &commandText) = 0;

    // Writes one row of a result at once: one statement, every value a
    // parameter, exactly one row affected (else nothing changes and the
    // write fails). Returns the row as the database now holds it, read back
    // where the client can. A client that can't write rows says so in its
    // results (rowsMayChange) and never gets here.
    virtual std::vector<Value> writeRow(const std::vector<ColumnDescription> &columns, const RowWrite &write)
    {
        (void)columns;
        (void)write;
        throw EDatabaseError(QStringLiteral("Diese Datenbankverbindung kann keine Zeilen zurückschreiben"));
    }

    // Called now and then while execute reads, with the rows read so far:
    // as blocks of rows come in, and while the client waits for the
    // database where it can. Empty: nobody is told.
    using ReadTick = std::function<void(qint64 rowsRead)>;
    void setReadTick(ReadTick tick) { readTick_ = std::move(tick); }
    const ReadTick &readTick() const { return readTick_; }

private:
    ReadTick readTick_;
};
