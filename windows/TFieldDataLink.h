#pragma once

#include "data/TDataLink.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

// What a control bound to one field needs of its data source, through the
// TDataLink it holds: the field (looked up when the control is bound to an
// open data set), whether the data set is editing, starting an edit through
// the data source, and the control's input written into the row before a
// post.
//
// Modified: the control holds text the field does not have yet. It is set
// by the control on every change the user makes and cleared when the field
// is shown again or the text has been written.
class TFieldDataLink : public QObject
{
    Q_OBJECT
public:
    // The control's objectName names it in the missing-field error.
    explicit TFieldDataLink(QWidget *control);

    TDataSource *DataSource() const { return link_->DataSource(); }
    // Both setters look the field up when the data set is open: a missing
    // field raises "<control>: Das Feld '<name>' wurde nicht gefunden".
    void SetDataSource(TDataSource *source);
    QString FieldName() const { return fieldName_; }
    void SetFieldName(const QString &name);
    TField *Field() const { return field_; }

    bool Active() const { return link_->Active(); }
    // Editing or inserting.
    bool Editing() const { return link_->Editing(); }
    // There is a field and it can be changed.
    bool CanModify() const;
    // With AutoEdit, a browsing data set starts editing (an empty one
    // inserting); true when the data set is editing or inserting afterwards.
    bool Edit();

    bool Modified() const { return modified_; }
    void SetModified() { modified_ = true; }
    // Shows the field's value again, dropping what the control holds.
    void Reset();
    // Writes the control's text into the field when it holds a change
    // (OnUpdateData); the field's refusal leaves Modified set.
    void UpdateRecord();

    // Writes the control's text into the field.
    std::function<void()> OnUpdateData;

signals:
    // The value to show may have changed: another row, a new value, the data
    // set opened or closed. Modified is already cleared.
    void DataChange();
    // Editing() may have changed.
    void EditingChange();

private:
    void Bind(bool raise);
    void StateChanged();

    QWidget *control_;
    TDataLink *link_;
    QString fieldName_;
    QPointer<TField> field_;
    bool modified_ = false;
    bool editing_ = false;
};
