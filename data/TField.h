#pragma once

#include "data/FieldType.h"
#include "data/client/RowStore.h"
#include "data/client/Value.h"

#include <QObject>
#include <QString>
#include <Qt>

class TDataSet;

using TBookmark = RowStore::RowId;

// One named, typed column of a data set. Declared fields (N_adressenAdrNr)
// exist before the data set opens and are bound to a column when it opens;
// the others are made from the result's columns and go when it closes.
//
// Values are read from the data set's current row (its edit buffer while
// editing or inserting) or, for the grid, from any row by bookmark.
class TField : public QObject
{
    Q_OBJECT
public:
    TField(TFieldType type, QObject *owner);
    ~TField() override;

    // Adds the field to the data set's declared fields (at their end).
    void SetDataSet(TDataSet *dataSet);
    TDataSet *DataSet() const { return dataSet_; }

    QString FieldName() const { return fieldName_; }
    void SetFieldName(const QString &name) { fieldName_ = name; }
    TFieldType DataType() const { return type_; }
    // Text and GUID fields: the most characters an edit accepts.
    int Size() const { return size_; }
    void SetSize(int size) { size_ = size; }
    // Fixed point: the most digits, and of them the decimals, that the
    // column holds; precision 0 when the client does not know them.
    int Precision() const { return precision_; }
    void SetPrecision(int precision) { precision_ = precision; }
    int Scale() const { return scale_; }
    void SetScale(int scale) { scale_ = scale; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool Visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }
    QString DisplayLabel() const { return displayLabel_.isEmpty() ? fieldName_ : displayLabel_; }
    void SetDisplayLabel(const QString &label) { displayLabel_ = label; }
    // Numbers right, everything else left.
    Qt::Alignment Alignment() const;
    // Position in the data set's fields; -1 while not among them.
    int Index() const;
    // Not read-only, and the data set's rows may be changed.
    bool CanModify() const;

    // The current row.
    Value AsValue() const;
    bool IsNull() const { return AsValue().isNull(); }
    QString AsString() const;       // whole text; other types as EditText
    qint64 AsLargeInt() const;
    double AsFloat() const;
    // What a control shows when it doesn't edit; long text shows "(MEMO)",
    // or "(Memo)" when null.
    QString DisplayText() const;
    // What an edit starts with: numbers with the user's decimal separator.
    QString EditText() const;

    // Any row, without moving.
    Value ValueAt(TBookmark row) const;
    CellView CellAt(TBookmark row) const;
    QString DisplayTextAt(TBookmark row) const;

    // Writing the current row: needs editing or inserting and a field that
    // is not read-only ("Feld '%s' kann nicht verändert werden"); marks the
    // field changed. SetText parses the user's text for the type and refuses
    // what the field cannot hold with its own message; the field then keeps
    // its value. The empty text writes NULL, except for text and memo fields.
    void SetAsValue(const Value &value);
    void SetText(const QString &text);
    void Clear() { SetAsValue(Value()); }

    // Whether a typed character can be part of a value of this type: whole
    // numbers take the digits 0 to 9 and + -, fixed and floating point also
    // "," and "." (either separates the fraction), floating point also E and
    // e; other types take everything.
    bool IsValidChar(QChar c) const;

    // While the data set is open: which result column the field reads.
    int ColumnIndex() const { return column_; }

private:
    friend class TDataSet;
    QString FormatValue(const Value &v, bool display) const;
    Value ParseText(const QString &text) const;

    TFieldType type_;
    QString fieldName_;
    QString displayLabel_;
    int size_ = 0;
    int precision_ = 0;
    int scale_ = 0;
    bool readOnly_ = false;
    bool visible_ = true;
    TDataSet *dataSet_ = nullptr;
    int column_ = -1;
};

// The declared field classes of the address data set.
class TLargeintField : public TField
{
    Q_OBJECT
public:
    explicit TLargeintField(QObject *owner) : TField(ftLargeint, owner) {}
};

class TWideStringField : public TField
{
    Q_OBJECT
public:
    explicit TWideStringField(QObject *owner) : TField(ftWideString, owner) { SetSize(20); }
};

class TMemoField : public TField
{
    Q_OBJECT
public:
    explicit TMemoField(QObject *owner) : TField(ftMemo, owner) {}
};
