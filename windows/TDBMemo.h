#pragma once

#include "windows/FieldEditor.h"

#include <QPlainTextEdit>

// A multi-line edit bound to one field of a data source: word wrap, returns
// start new lines, Tab moves on, no scroll bars. A long-text field shows its
// whole text; a text longer than Capacity shows
// "(Text überschreitet Memo-Kapazität)" instead and cannot be edited here.
// Otherwise it edits like TDBEdit, without selecting its text on entry.
class TDBMemo : public QPlainTextEdit, public FieldEditor
{
    Q_OBJECT
public:
    explicit TDBMemo(QWidget *parent);

    // Characters; beyond that a text would make the control unusably slow.
    static constexpr qsizetype Capacity = qsizetype(1024) * 1024;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void DataChange();
    void EditingChange();
    bool MayChange() const { return loaded_ && link_->CanModify(); }
    bool StartEdit() { return loaded_ && link_->Edit(); }

    bool loaded_ = true;   // false: the text exceeds the capacity
    bool showing_ = false; // the text is being set, not typed
};
