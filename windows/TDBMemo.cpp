/*
 * Carries text between a multi-line edit and the field its link is bound to. The link's DataChange
 * loads the field into the edit, typing marks the link modified, and the link calls OnUpdateData
 * when the text has to go back. Two flags steer this: showing_ tells loading from typing, and
 * loaded_ blocks editing while a message stands in for the text.
 */
#include "windows/TDBMemo.h"

#include "windows/EditContextMenu.h"
#include "windows/FocusLeave.h"
#include "windows/Guard.h"

#include <QContextMenuEvent>
#include <QKeyEvent>

TDBMemo::TDBMemo(QWidget *parent) : QPlainTextEdit(parent), FieldEditor(this)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    // Lines end in CR LF in the field, as the database's other programs write them.
    link_->OnUpdateData = [this] {
        // The link calls this with a field bound and a change pending, so Field() is not null
        // here.
        link_->Field()->SetText(toPlainText().replace(u'\n', QStringLiteral("\r\n")));
    };
    connect(link_, &TFieldDataLink::DataChange, this, Slot([this] { DataChange(); }));
    connect(link_, &TFieldDataLink::EditingChange, this, Slot([this] { EditingChange(); }));
    connect(this, &QPlainTextEdit::textChanged, this, Slot([this] {
                if (!showing_)
                    link_->SetModified();
            }));
    EditingChange();
}

void TDBMemo::DataChange()
{
    QString text;
    loaded_ = true;
    if (const TField *f = Field()) {
        if (IsLongDataType(f->DataType()))
            text = f->AsString();
        else
            text = focused_ && link_->CanModify() ? f->EditText() : f->DisplayText();
        // Counted before CR LF pairs shrink; exactly 1,048,576 characters still load.
        if (text.size() > Capacity) {
            // Editing the message would write it into the field.
            text = QStringLiteral("(%1)").arg(QStringLiteral("Text überschreitet Memo-Kapazität"));
            loaded_ = false;
        } else {
            // Pairs go first, or CR LF would become two breaks: "a\r\nb\rc" becomes "a\nb\nc".
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        }
    }
    // setPlainText emits textChanged, which would otherwise mark the record modified just by
    // showing it.
    showing_ = true;
    setPlainText(text);
    showing_ = false;
    EditingChange();
}

void TDBMemo::EditingChange()
{
    const bool readOnly = !(MayChange() && link_->Editing());
    if (readOnly == isReadOnly())
        return;
    // setReadOnly resets the interaction flags, so they are widened after it.
    setReadOnly(readOnly);
    // Read-only, the caret still moves and selects with the keyboard.
    if (readOnly)
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void TDBMemo::keyPressEvent(QKeyEvent *event)
{
    Guard([&] {
        const auto startEdit = [this] { return StartEdit(); };
        if (KeyHandled(event, true, startEdit, [] {}))
            return;
        QPlainTextEdit::keyPressEvent(event);
    });
}

void TDBMemo::focusInEvent(QFocusEvent *event)
{
    Guard([&] {
        // Reset reloads the text through DataChange, which reads focused_ to choose the editable
        // form, so the flag is set first. While it is still set, returning focus does not reload
        // over typed text.
        if (!focused_) {
            focused_ = true;
            link_->Reset();
        }
        QPlainTextEdit::focusInEvent(event);
    });
}

void TDBMemo::focusOutEvent(QFocusEvent *event)
{
    Guard([&] {
        QPlainTextEdit::focusOutEvent(event);
        FocusLeft(this, [] {});
    });
}

void TDBMemo::contextMenuEvent(QContextMenuEvent *event)
{
    Guard([&] { ShowEditContextMenu(this, event->globalPos(), MayChange(), [this] { return StartEdit(); }); });
}
