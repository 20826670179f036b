/*
 * Sorts key events for the data controls: which ones type a character, and which ones would change
 * a text.
 */
#include "windows/DataKeys.h"

#include <QKeyEvent>
#include <QKeySequence>

// Sets c only when it returns true.
bool TypedCharacter(const QKeyEvent *event, QChar *c)
{
    const QString text = event->text();
    if (text.isEmpty() || !text.front().isPrint())
        return false;
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    *c = text.front();
    return true;
}

bool ChangesText(const QKeyEvent *event, bool multiLine)
{
    QChar c;
    if (TypedCharacter(event, &c))
        return true;
    // Enter and Backspace give control characters, which are not printable, so they are told apart
    // by key code.
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return multiLine;
    default:
        break;
    }
    return event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)
        || event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)
        || (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ShiftModifier);
}
