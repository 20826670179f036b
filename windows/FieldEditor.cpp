/*
 * Filters keys before a data-aware edit handles them, and writes its text to the field when focus
 * moves on.
 */
#include "windows/FieldEditor.h"

#include "windows/DataKeys.h"
#include "windows/FocusLeave.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

bool FieldEditor::KeyHandled(QKeyEvent *event, bool multiLine, const std::function<bool()> &startEdit,
                             const std::function<void()> &reverted)
{
    QChar c;
    if (TypedCharacter(event, &c) && Field() && !Field()->IsValidChar(c)) {
        QApplication::beep();
        event->accept();
        return true;
    }
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        link_->Reset();
        reverted();
        event->accept();
        return true;
    }
    if (ChangesText(event, multiLine) && !startEdit()) {
        event->accept();
        return true;
    }
    return false;
}

void FieldEditor::FocusLeft(QWidget *control, const std::function<void()> &refused)
{
    if (!focused_ || !FocusLeftForSameForm(control))
        return;
    try {
        link_->UpdateRecord();
    } catch (...) {
        // focused_ is still true here, so TDBEdit::focusInEvent does not treat the return as a new
        // entry, which would reset the link.
        control->setFocus(Qt::OtherFocusReason);
        refused();
        throw;
    }
    // Cleared before the reset because TDBEdit::DataChange chooses between display and edit text
    // by it.
    focused_ = false;
    link_->Reset();
}
