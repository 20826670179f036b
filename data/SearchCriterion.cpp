#include "SearchCriterion.h"

#include "Exception.h"

QString CriterionFieldName(const QString &fieldName)
{
    return fieldName.contains(u' ') ? QStringLiteral("[%1]").arg(fieldName) : fieldName;
}

QString BuildSearchCriterion(const QString &fieldName, TFieldType type, const QString &value, bool partialKey)
{
    QString op = QStringLiteral("=");
    QString written = value;
    QString delimiter;
    if (IsTextType(type)) {
        delimiter = value.contains(u'\'') ? QStringLiteral("#") : QStringLiteral("'");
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
    auto reject = [&text]() -> SearchCriterion {
        throw EDatabaseError(QStringLiteral("Suchkriterium nicht auswertbar: %1").arg(text));
    };
    if (text.size() < 2 || !text.startsWith(u'(') || !text.endsWith(u')'))
        return reject();
    const QStringView body = QStringView(text).mid(1, text.size() - 2);

    SearchCriterion c;
    QStringView rest;
    if (body.startsWith(u'[')) {
        const qsizetype close = body.indexOf(u']');
        if (close < 0)
            return reject();
        c.fieldName = body.mid(1, close - 1).toString();
        rest = body.mid(close + 1);
    } else {
        qsizetype end = 0;
        while (end < body.size() && body[end] != u' ' && body[end] != u'=')
            ++end;
        c.fieldName = body.left(end).toString();
        rest = body.mid(end);
    }
    if (c.fieldName.isEmpty())
        return reject();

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
        if (rest.size() < 2 || rest.back() != c.delimiter)
            return reject();
        rest = rest.mid(1, rest.size() - 2);
    }
    if (c.test == Test::BeginsWith) {
        // A prefix: a text between delimiters with the one "*" at its end.
        if (c.delimiter.isNull() || !rest.endsWith(u'*'))
            return reject();
        rest.chop(1);
    }
    c.value = rest.toString();
    return c;
}
