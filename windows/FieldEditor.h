#pragma once

#include "windows/TFieldDataLink.h"

#include <functional>

class QKeyEvent;

// What the single- and multi-line data-aware edits share: the binding to a
// field of a data source, and what a key does before the edit itself gets
// it.
class FieldEditor
{
public:
    TDataSource *DataSource() const { return link_->DataSource(); }
    void SetDataSource(TDataSource *source) { link_->SetDataSource(source); }
    QString DataField() const { return link_->FieldName(); }
    void SetDataField(const QString &name) { link_->SetFieldName(name); }
    TField *Field() const { return link_->Field(); }

protected:
    explicit FieldEditor(QWidget *control) : link_(new TFieldDataLink(control)) {}

    // A character the field does not take beeps; Esc puts the field's value
    // back, then calls `reverted`; a key that changes the text first starts
    // the edit with startEdit, and is dropped when that fails. True when the
    // key is done with; otherwise it is the edit's own.
    bool KeyHandled(QKeyEvent *event, bool multiLine, const std::function<bool()> &startEdit,
                    const std::function<void()> &reverted);

    // Focus left the control for another of the same form: the typed text
    // is written into the field; when the field refuses it, the focus comes
    // back, `refused` runs and the refusal goes on to the caller.
    void FocusLeft(QWidget *control, const std::function<void()> &refused);

    TFieldDataLink *link_;
    // Set on entering, cleared only when the text has been written on
    // leaving: a refusal keeps the edit focused with the typed text.
    bool focused_ = false;
};
