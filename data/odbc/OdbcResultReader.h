#pragma once

#include "data/client/ResultSet.h"
#include "data/odbc/OdbcApi.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class OdbcStatement;

// What the reader needs to know of the driver.
struct OdbcReadOptions
{
    SQLUINTEGER getDataExtensions = 0; // SQLGetInfo(SQL_GETDATA_EXTENSIONS)
    // The server holds every value to its column's reported size (SQL
    // Server does; SQLite does not), so rows may be read in blocks even
    // where a longer value could not be read again.
    bool sizesEnforced = false;
    // The database keeps dates, times and GUIDs as the text they were
    // written as (SQLite): they are read as that text, so that a value
    // written back unchanged is the same text.
    bool storedText = false;
    // Corrects the columns as the driver describes them (with the type name
    // it gives each) before any row is read; the reading follows the
    // corrected kinds and sizes.
    std::function<void(std::vector<ColumnDescription> &, const QStringList &typeNames)> correctColumns;
    // Told the rows read so far after each block of rows.
    std::function<void(qint64 rowsRead)> readTick;
};

// Reads the statement's current result whole: its columns, then every row
// straight into the row store, in blocks of rows bound to buffers where the
// driver allows it; a value longer than its buffer is read again by parts. Keys are not looked up here, nor
// whether the rows may change: the client says that.
std::unique_ptr<ResultSet> readOdbcResult(const OdbcStatement &statement, const OdbcReadOptions &options);
