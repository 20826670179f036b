#pragma once

// What the recorded driver manager plays: for each execution (a statement
// executed, or a catalogue function called), in order, the results a driver
// gave; and what the client did, in the order it did it.
#include <optional>
#include <string>
#include <vector>

struct RecordedColumn
{
    std::string name;
    short sqlType = 0;
    unsigned long size = 0;
    short digits = 0;
};

// A result with columns and rows (cells as text; none for NULL), or a count
// without columns.
struct RecordedResult
{
    std::vector<RecordedColumn> columns;
    std::vector<std::vector<std::optional<std::string>>> rows;
    long rowCount = -1;
};

struct RecordedExecution
{
    short returns = 0; // what SQLExecute returns: SQL_SUCCESS, or SQL_NO_DATA for a first count of 0
    std::vector<RecordedResult> results;
};

struct Recording
{
    std::string driver = "ODBC Driver 18 for SQL Server"; // the one driver it lists
    std::vector<RecordedExecution> executions;
    // "prepare <text>", "parameter <text>" (of a text parameter),
    // "execute", "primary keys", "more results", "commit", "rollback", and
    // "busy" for a commit or rollback while a statement still had results.
    std::vector<std::string> log;
};

// The module's one recording: the test fills it and reads its log.
extern "C" Recording *zelmRecording();
