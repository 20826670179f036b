#include "windows/TDBEdit.h"

#include "windows/EditContextMenu.h"
#include "windows/FocusLeave.h"
#include "windows/Guard.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <algorithm>

namespace {
constexpr int NoLimit = 32767; // QLineEdit's own default
}

TDBEdit::TDBEdit(QWidget *parent) : QLineEdit(parent), FieldEditor(this)
{
    link_->OnUpdateData = [this] { link_->Field()->SetText(text()); };
    connect(link_, &TFieldDataLink::DataChange, this, Slot([this] { DataChange(); }));
    connect(link_, &TFieldDataLink::EditingChange, this, Slot([this] { EditingChange(); }));
    connect(this, &QLineEdit::textEdited, this, Slot([this] { link_->SetModified(); }));
    EditingChange();
}

void TDBEdit::DataChange()
{
    const TField *f = Field();
    if (!f) {
        setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setMaxLength(NoLimit);
        setText(QString());
        return;
    }
    const QString shown = focused_ && link_->CanModify() ? f->EditText() : f->DisplayText();
    setAlignment(f->Alignment());
    // A longer value than the field's size still shows whole; typing cannot
    // make it longer.
    const int size = IsTextType(f->DataType()) && f->Size() > 0 ? f->Size() : NoLimit;
    setMaxLength(std::max(size, int(shown.size())));
    setText(shown);
    // Outside the edit a long value shows from its start, not scrolled to
    // the cursor that setText leaves at its end.
    if (!focused_)
        setCursorPosition(0);
}

void TDBEdit::EditingChange()
{
    setReadOnly(!(link_->Editing() && link_->CanModify()));
}

void TDBEdit::keyPressEvent(QKeyEvent *event)
{
    Guard([&] {
        const auto startEdit = [this] { return link_->Edit(); };
        if (KeyHandled(event, false, startEdit, [this] { selectAll(); }))
            return;
        QLineEdit::keyPressEvent(event);
    });
}

// Entered other than by a click (with Tab, or as the first control of a
// window that becomes active), the whole text is selected.
void TDBEdit::focusInEvent(QFocusEvent *event)
{
    Guard([&] {
        const bool entered = !focused_;
        if (entered) {
            focused_ = true;
            link_->Reset();
        }
        QLineEdit::focusInEvent(event);
        if (entered && event->reason() != Qt::MouseFocusReason && event->reason() != Qt::PopupFocusReason)
            selectAll();
    });
}

void TDBEdit::focusOutEvent(QFocusEvent *event)
{
    Guard([&] {
        QLineEdit::focusOutEvent(event);
        FocusLeft(this, [this] { selectAll(); });
    });
}

void TDBEdit::contextMenuEvent(QContextMenuEvent *event)
{
    Guard([&] { ShowEditContextMenu(this, event->globalPos(), link_->CanModify(), [this] { return link_->Edit(); }); });
}
