/*
 * A line edit laid over a view's current cell, carrying one field's text from Open to Close. Open
 * loads the text, typing marks it modified, and WriteField hands it to the field only in that
 * state. FieldChanged brings in values set elsewhere, and the writing flag keeps the editor from
 * reacting to its own write. Visibility doubles as the open state, so hiding the widget is what
 * closes it.
 */
#include "windows/TInplaceEdit.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QScopeGuard>
#include <algorithm>

namespace {

constexpr int NoLimit = 32767;

} // namespace

TInplaceEdit::TInplaceEdit(QAbstractItemView *view) : QLineEdit(view->viewport()), view_(view)
{
    setObjectName(QStringLiteral("InplaceEditor"));
    setFrame(false);
    hide();
    // textEdited reports only the user's edits; setText in Open and FieldChanged does not raise
    // it, so loading a value never counts as a change.
    connect(this, &QLineEdit::textEdited, this, [this] { modified_ = true; });
}

void TInplaceEdit::Open(TField *field, bool selectText)
{
    field_ = field;
    const QString text = field->EditText();
    const int size = IsTextType(field->DataType()) && field->Size() > 0 ? field->Size() : NoLimit;
    setAlignment(field->Alignment());
    // Set before the text, because QLineEdit cuts text to its limit: a field of size 10 already
    // holding 12 characters gets a limit of 12 and loses nothing.
    setMaxLength(std::max(size, int(text.size())));
    setText(text);
    modified_ = false;
    Place();
    show();
    setFocus(Qt::OtherFocusReason);
    if (selectText)
        selectAll();
    else
        end(false);
}

void TInplaceEdit::Close()
{
    modified_ = false;
    if (!IsOpen())
        return;
    // The focus moves before hiding; hiding a focused widget would let Qt pass the focus to the
    // next one in the chain.
    if (hasFocus())
        view_->setFocus(Qt::OtherFocusReason);
    hide();
}

void TInplaceEdit::Place()
{
    const QRect cell = view_->visualRect(view_->currentIndex());
    if (cell.isValid())
        setGeometry(cell.adjusted(0, 0, -1, -1));
}

void TInplaceEdit::WriteField()
{
    if (!modified_ || !IsOpen() || !field_)
        return;
    writing_ = true;
    // The guard also resets the flag when SetText throws; modified_ is then still true, so the
    // typed text can be written again later.
    const auto written = qScopeGuard([this] { writing_ = false; });
    field_->SetText(text());
    modified_ = false;
}

void TInplaceEdit::FieldChanged(const TField *field)
{
    if (!IsOpen() || writing_ || field != field_)
        return;
    setText(field->EditText());
    modified_ = false;
}

bool TInplaceEdit::IsGridKey(const QKeyEvent *event) const
{
    // The keypad modifier is masked out, so keypad arrows count as unmodified keys.
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool noSelection = !hasSelectedText();
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2: return true;
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Delete: return mods & Qt::ControlModifier;
    case Qt::Key_Insert: return mods == Qt::NoModifier;
    case Qt::Key_Left: return mods == Qt::NoModifier && noSelection && cursorPosition() == 0;
    case Qt::Key_Right: return mods == Qt::NoModifier && noSelection && cursorPosition() == text().size();
    default: return false;
    }
}
