#pragma once

class QWidget;

// Called while control loses the focus: whether it went to another control
// of the same child window (not to another window, a menu or a message box).
// Only such a move ends the work in a data-aware control: its text is
// written into the field.
bool FocusLeftForSameForm(const QWidget *control);
