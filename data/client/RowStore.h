#pragma once

#include "data/client/Value.h"

#include <QString>
#include <memory>
#include <vector>

// A read-only look at one stored cell, valid until the row is replaced.
struct CellView
{
    Value::Type type = Value::Type::Null;
    qint64 integer = 0;
    double real = 0;
    const char *data = nullptr; // Text (UTF-8) or Blob bytes
    qsizetype size = 0;

    bool isNull() const { return type == Value::Type::Null; }
    QString text() const { return QString::fromUtf8(data, size); }
    Value toValue() const;
};

// Rows of a client-side result, held compactly: each row is one encoded
// record in a block arena, reached through its row id. A row id is the row's
// bookmark: it never changes and is never given to another row.
class RowStore
{
public:
    using RowId = quint32;

    explicit RowStore(int columnCount);
    RowStore(const RowStore &) = delete;
    RowStore &operator=(const RowStore &) = delete;

    int columnCount() const { return columnCount_; }

    // Building one row cell by cell, in column order; finishRow stores it.
    void putNull();
    void putInteger(qint64 v);
    void putReal(double v);
    void putText(const char *utf8, qsizetype size);
    void putBlob(const char *bytes, qsizetype size);
    void put(const Value &v);
    RowId finishRow();

    RowId append(const std::vector<Value> &row);
    // The row keeps its id; its old record is not reused.
    void replace(RowId id, const std::vector<Value> &row);

    CellView cell(RowId id, int column) const;
    // The records of the rows as they are now, by row id, for reading on
    // another thread: a stored record never changes and lives as long as the
    // store, whatever is appended or replaced afterwards.
    std::vector<const char *> records() const { return records_; }
    static CellView cellOf(const char *record, int column);
    Value value(RowId id, int column) const { return cell(id, column).toValue(); }
    std::vector<Value> row(RowId id) const;

    // Ids handed out so far; every id below it names a row.
    RowId idCount() const { return RowId(records_.size()); }
    // Memory held for the rows, bookkeeping included.
    std::size_t bytesHeld() const;

private:
    const char *store(const char *record, std::size_t size);

    int columnCount_;
    int pendingCells_ = 0;
    std::vector<char> pending_;
    std::vector<const char *> records_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t blockBytes_ = 0; // sum of block sizes
    char *free_ = nullptr;
    std::size_t freeLeft_ = 0;
};
