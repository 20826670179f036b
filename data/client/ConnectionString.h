#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The pairs of a connection string ("key=value;key=value"), as an OLE DB
// provider reads them: keys without regard to case, blanks around keys and
// values dropped, a value may be enclosed in double or single quotes (then
// it may hold ";", and a doubled quote stands for one). Holds the password:
// never show or log it.
class ConnectionString
{
public:
    explicit ConnectionString(const QString &text);

    // The value of the last pair with this key; empty when there is none.
    QString value(const QString &key) const;
    bool contains(const QString &key) const;

private:
    QList<QPair<QString, QString>> pairs_;
};
