/*
 * Holds one cell as a type tag plus a member for its content: each factory sets the tag together
 * with the member that belongs to it, and the others keep their defaults. A default-built value is
 * NULL. The readers neither check nor convert, so the type has to be asked first: toReal() of
 * integer(5) gives 0, not 5.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// One cell as the database stores it. Text is UTF-8. NULL is its own type,
// never the empty text.
class Value
{
public:
    enum class Type : quint8 { Null, Integer, Real, Text, Blob };

    Value() = default;
    static Value integer(qint64 v)
    {
        Value x;
        x.type_ = Type::Integer;
        x.int_ = v;
        return x;
    }
    static Value real(double v)
    {
        Value x;
        x.type_ = Type::Real;
        x.real_ = v;
        return x;
    }
    static Value text(const QString &v) { return utf8(v.toUtf8()); }
    static Value utf8(QByteArray v)
    {
        Value x;
        x.type_ = Type::Text;
        x.bytes_ = std::move(v);
        return x;
    }
    static Value blob(QByteArray v)
    {
        Value x;
        x.type_ = Type::Blob;
        x.bytes_ = std::move(v);
        return x;
    }

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    qint64 toInteger() const { return int_; }
    double toReal() const { return real_; }
    const QByteArray &bytes() const { return bytes_; } // Text (UTF-8) or Blob
    QString toText() const { return QString::fromUtf8(bytes_); }

    // The types must match before contents count, so integer(1) and real(1.0) differ. Two NULLs
    // are equal here, unlike in SQL. Text and Blob compare byte for byte.
    friend bool operator==(const Value &a, const Value &b)
    {
        if (a.type_ != b.type_)
            return false;
        switch (a.type_) {
        case Type::Null: return true;
        case Type::Integer: return a.int_ == b.int_;
        case Type::Real: return a.real_ == b.real_;
        default: return a.bytes_ == b.bytes_;
        }
    }

private:
    Type type_ = Type::Null;
    qint64 int_ = 0;
    double real_ = 0;
    QByteArray bytes_;
};
