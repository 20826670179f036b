#include "OdbcError.h"

#include "OdbcDriverManager.h"
#include "ProviderMessage.h"

#include <QRegularExpression>
#include <QStringList>

QString withoutSecret(QString text, const QString &secret)
{
    static const QRegularExpression keyword(
        QStringLiteral("\\b(PWD|Password)(\\s*=\\s*)(\\{(?:[^}]|\\}\\})*\\}|[^;]*)"),
        QRegularExpression::CaseInsensitiveOption);
    text.replace(keyword, QStringLiteral("\\1\\2****"));
    if (!secret.isEmpty())
        text.replace(secret, QStringLiteral("****"));
    return text;
}

EDatabaseError odbcError(const OdbcDriverManager &api, SQLSMALLINT handleType, SQLHANDLE handle,
                         SQLRETURN rc, const QString &secret)
{
    QStringList lines;
    if (handle) {
        SQLWCHAR state[6];
        SQLINTEGER native = 0;
        SQLWCHAR text[2048];
        SQLSMALLINT length = 0;
        for (SQLSMALLINT i = 1;; ++i) {
            const SQLRETURN r = api.SQLGetDiagRecW(handleType, handle, i, state, &native, text,
                                                   SQLSMALLINT(std::size(text)), &length);
            if (!SQL_SUCCEEDED(r))
                break;
            const QString line = providerMessage(QString::fromUtf16(
                reinterpret_cast<const char16_t *>(text), std::min<qsizetype>(length, std::size(text) - 1)));
            if (!line.isEmpty() && !lines.contains(line))
                lines << line;
        }
    }
    QString message = providerMessage(lines.join(u'\n'));
    if (message.isEmpty())
        message = QStringLiteral("OLE-Fehler %1")
                      .arg(QString::number(quint32(rc), 16).toUpper().rightJustified(8, u'0'));
    return EDatabaseError(withoutSecret(message, secret));
}

SQLHANDLE allocOdbcHandle(const OdbcDriverManager &api, SQLSMALLINT type, SQLSMALLINT parentType,
                          SQLHANDLE parent, const QString &secret)
{
    SQLHANDLE handle = SQL_NULL_HANDLE;
    const SQLRETURN rc = api.SQLAllocHandle(type, parent, &handle);
    if (!SQL_SUCCEEDED(rc))
        throw odbcError(api, parentType, parent, rc, secret);
    return handle;
}
