/*
 * Splits the text once, in the constructor, into an ordered list of key and value pairs; lookups
 * then walk that list and compare keys without regard to case. Repeated keys all stay in the list,
 * so the direction of the search decides which one counts.
 */
#include "data/client/ConnectionString.h"

ConnectionString::ConnectionString(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const qsizetype eq = text.indexOf(u'=', i);
        const qsizetype semi = text.indexOf(u';', i);
        // In "abc;k=v" the ";" at 3 comes before the "=" at 5, so reading resumes at 4.
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            // A piece without "=" names no pair.
            if (semi < 0)
                break;
            i = semi + 1;
            continue;
        }
        const QString key = text.mid(i, eq - i).trimmed();
        i = eq + 1;
        while (i < n && text[i].isSpace())
            ++i;
        QString value;
        if (i < n && (text[i] == u'"' || text[i] == u'\'')) {
            const QChar quote = text[i++];
            while (i < n) {
                if (text[i] == quote) {
                    // Only a single quote character ends the value; 'a''b' gives a'b. Without a
                    // closing quote the value runs to the end of the text.
                    if (i + 1 < n && text[i + 1] == quote) {
                        value += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text[i++];
            }
            // Whatever stands between the closing quote and the next ";" is dropped.
            const qsizetype end = text.indexOf(u';', i);
            i = end < 0 ? n : end + 1;
        } else {
            const qsizetype end = text.indexOf(u';', i);
            value = text.mid(i, end < 0 ? -1 : end - i).trimmed();
            i = end < 0 ? n : end + 1;
        }
        if (!key.isEmpty())
            pairs_.append({key, value});
    }
}

QString ConnectionString::value(const QString &key) const
{
    // Searched from the back, so "a=1;A=2" gives 2 for "a".
    for (auto it = pairs_.crbegin(); it != pairs_.crend(); ++it)
        if (it->first.compare(key, Qt::CaseInsensitive) == 0)
            return it->second;
    return {};
}

bool ConnectionString::contains(const QString &key) const
{
    for (const auto &pair : pairs_)
        if (pair.first.compare(key, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
