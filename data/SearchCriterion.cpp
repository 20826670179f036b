/*
 * Writes and reads the text form of a search on one field, such as (Na2 like 'Mei*').
 * BuildSearchCriterion puts it together and Parse takes it apart again, so the name quoting, the
 * operators and the delimiters of the two have to match. OrderFieldName reads the same bracketed
 * names where they stand alone as an order text.
 */
#include "data/SearchCriterion.h"

#include "data/client/Exception.h"
#include "data/client/Messages.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// The name in square brackets at the start of the text, a doubled "]" read
// as one, and where the text goes on after it; none without the closing "]".
std::optional<std::pair<QString, qsizetype>> BracketedName(QStringView text)
{
    // Starts behind the opening bracket, which the callers have checked. "[a]]b]=1" gives the name
    // a]b and position 6, where the "=" stands.
    QString name;
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text[i] != u']') {
            name += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == u']') {
            name += u']';
            ++i;
        } else {
            return std::pair(name, i + 1);
        }
    }
    return std::nullopt;
}

} // namespace

QString CriterionFieldName(const QString &fieldName)
{
    // A blank or "=" would end an unbracketed name early in Parse, and a leading "[" would be read
    // as quoting.
    const bool plain = std::none_of(fieldName.begin(), fieldName.end(), [](QChar c) {
        return c == u' ' || c == u'=' || c == u'[' || c == u']';
    });
    if (plain)
        return fieldName;
    return u'[' + QString(fieldName).replace(QStringLiteral("]"), QStringLiteral("]]")) + u']';
}

QString OrderFieldName(const QString &orderText)
{
    if (orderText.startsWith(u'[')) {
        const auto name = BracketedName(orderText);
        // Brackets count only when the closing one ends the text; otherwise the whole text is
        // taken as the name, as it stands.
        if (name && name->second == orderText.size())
            return name->first;
    }
    return orderText;
}

QString BuildSearchCriterion(const QString &fieldName, TFieldType type, const QString &value, bool partialKey)
{
    QString op = QStringLiteral("=");
    QString written = value;
    QString delimiter;
    if (IsTextType(type)) {
        // Nothing inside the value is escaped; one with an apostrophe gets the other delimiter
        // instead, as in #O'Neil#.
        delimiter = value.contains(u'\'') ? QStringLiteral("#") : QStringLiteral("'");
        // An empty partial key stays an "=" test on the empty text rather than becoming a prefix
        // that consists of "*" alone.
        if (partialKey && !value.isEmpty()) {
            op = QStringLiteral(" like ");
            written += u'*';
        }
    } else if (type == ftDate || type == ftTime || type == ftDateTime) {
        delimiter = QStringLiteral("#");
    }
    return u'(' + CriterionFieldName(fieldName) + op + delimiter + written + delimiter + u')';
}

SearchCriterion SearchCriterion::Parse(const QString &text)
{
    // Never returns; the return type only lets callers write "return reject()".
    auto reject = [&text]() -> SearchCriterion { throw EDatabaseError(messages::CriterionUnusable.arg(text)); };
    if (text.size() < 2 || !text.startsWith(u'(') || !text.endsWith(u')'))
        return reject();
    const QStringView body = QStringView(text).mid(1, text.size() - 2);

    SearchCriterion c;
    QStringView rest;
    if (body.startsWith(u'[')) {
        const auto name = BracketedName(body);
        if (!name)
            return reject();
        c.fieldName = name->first;
        rest = body.mid(name->second);
    } else {
        qsizetype end = 0;
        while (end < body.size() && body[end] != u' ' && body[end] != u'=')
            ++end;
        c.fieldName = body.left(end).toString();
        rest = body.mid(end);
    }
    if (c.fieldName.isEmpty())
        return reject();

    // Matched exactly: lower case, with one blank on either side, six characters in all.
    if (rest.startsWith(u" like ")) {
        c.test = Test::BeginsWith;
        rest = rest.mid(6);
    } else if (rest.startsWith(u'=')) {
        rest = rest.mid(1);
    } else {
        return reject();
    }

    if (!rest.isEmpty() && (rest.front() == u'\'' || rest.front() == u'#')) {
        c.delimiter = rest.front();
        // The length check keeps a lone delimiter from serving as its own closing one. Only the
        // outer pair is removed, so the same character inside the value is kept.
        if (rest.size() < 2 || rest.back() != c.delimiter)
            return reject();
        rest = rest.mid(1, rest.size() - 2);
    }
    if (c.test == Test::BeginsWith) {
        // A prefix: a text between delimiters with the one "*" at its end.
        if (c.delimiter.isNull() || !rest.endsWith(u'*'))
            return reject();
        // Leaves the bare prefix: Mei* becomes Mei, and * alone an empty value.
        rest.chop(1);
    }
    c.value = rest.toString();
    return c;
}
