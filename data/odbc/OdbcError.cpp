#include "data/odbc/OdbcError.h"

#include "data/client/ProviderMessage.h"
#include "data/odbc/OdbcDriverManager.h"

#include <QRegularExpression>
#include <QStringList>
#include <limits>
#include <vector>

QString withoutPasswords(QString text)
{
    static const QRegularExpression keyword(
        QStringLiteral("\\b(PWD|Password)(\\s*=\\s*)(\\{(?:[^}]|\\}\\})*\\}|[^;]*)"),
        QRegularExpression::CaseInsensitiveOption);
    return text.replace(keyword, QStringLiteral("\\1\\2****"));
}

EDatabaseError odbcError(const OdbcDriverManager &api, SQLSMALLINT handleType, SQLHANDLE handle, SQLRETURN rc)
{
    QStringList lines;
    QString firstState;
    SQLINTEGER firstNative = 0;
    if (handle) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        // As much room as an ODBC length can say, from the first call on:
        // PostgreSQL's driver cuts a longer message into records of the
        // size first asked for, as if they were messages of their own.
        std::vector<SQLWCHAR> text(std::numeric_limits<SQLSMALLINT>::max());
        SQLSMALLINT length = 0;
        for (SQLSMALLINT i = 1;; ++i) {
            const SQLRETURN r = api.SQLGetDiagRecW(handleType, handle, i, state, &native, text.data(),
                                                   SQLSMALLINT(text.size()), &length);
            if (!SQL_SUCCEEDED(r))
                break;
            // Warnings may stand before the error that tells what happened.
            if (firstState.isEmpty() || firstState.startsWith(u"01")) {
                firstState = QString::fromUtf16(reinterpret_cast<const char16_t *>(state), 5);
                firstNative = native;
            }
            const QString line = providerMessage(QString::fromUtf16(
                reinterpret_cast<const char16_t *>(text.data()), std::min<qsizetype>(length, text.size() - 1)));
            if (!line.isEmpty() && !lines.contains(line))
                lines << line;
        }
    }
    QString message = providerMessage(lines.join(u'\n'));
    if (message.isEmpty())
        message = QStringLiteral("OLE-Fehler %1")
                      .arg(QString::number(quint32(rc), 16).toUpper().rightJustified(8, u'0'));
    return EDatabaseError(withoutPasswords(message), firstState, firstNative);
}

SQLHANDLE allocOdbcHandle(const OdbcDriverManager &api, SQLSMALLINT type, SQLSMALLINT parentType, SQLHANDLE parent)
{
    SQLHANDLE handle = SQL_NULL_HANDLE;
    const SQLRETURN rc = api.SQLAllocHandle(type, parent, &handle);
    if (!SQL_SUCCEEDED(rc))
        throw odbcError(api, parentType, parent, rc);
    return handle;
}
