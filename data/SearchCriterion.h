#pragma once

#include "data/FieldType.h"

#include <QString>

// The criterion of a row search, "(Na2 like 'Mü*')", "(Na2 like #O'Neill*#)",
// "(AdrNr=123)": written by the search from the key field and the typed
// value, and read back by the lookup index, our own engine. It never goes to
// a database, so nothing typed into a search box reaches SQL.
struct SearchCriterion
{
    enum class Test { BeginsWith, Equals };

    QString fieldName; // without square brackets
    Test test = Test::Equals;
    QChar delimiter;   // '\'' or '#' around a text or date; null around a number
    QString value;     // as typed: between the delimiters, without the trailing "*"

    // Reads a criterion as BuildSearchCriterion writes it. The value runs
    // from the delimiter after the operator to the one before the closing
    // parenthesis, so "'", "#" and "*" inside it are taken as typed. Raises
    // EDatabaseError for a text of any other form.
    static SearchCriterion Parse(const QString &text);
};

// A field name as a criterion or an order names it: in square brackets, with
// "]" doubled, when it holds a character that the criterion uses around a
// name (a blank, "=", "[" or "]").
QString CriterionFieldName(const QString &fieldName);

// The field name that an order text written by CriterionFieldName names.
QString OrderFieldName(const QString &orderText);

// The criterion for a key field of the given type and a typed value, used
// unchanged: text fields " like " with "*" appended when partialKey is set and
// the value not empty, else "="; "#" around the value instead of "'" when it
// contains an apostrophe. Dates "=" between "#", every other type "=" and the
// bare value.
QString BuildSearchCriterion(const QString &fieldName, TFieldType type, const QString &value, bool partialKey);
