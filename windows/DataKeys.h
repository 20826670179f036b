#pragma once

#include <QChar>

class QKeyEvent;

// The key gives a printable character (its first one in c).
bool TypedCharacter(const QKeyEvent *event, QChar *c);
// The key changes the text of an edit: a printable character, Backspace,
// Delete, cut, paste, undo or redo; in a memo also Enter.
bool ChangesText(const QKeyEvent *event, bool multiLine);
