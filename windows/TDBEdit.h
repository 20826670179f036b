#pragma once

#include "windows/FieldEditor.h"

#include <QLineEdit>

// A single-line edit bound to one field of a data source. Without the focus
// it shows the field's display text, with it the text for editing. It is
// read-only unless the data set is editing or inserting; a key that changes
// the text first starts the edit through the data source. Esc puts the
// field's value back. The text goes into the field when the focus moves to
// another control of the window; a refusal is shown and the focus stays.
// Entered other than with the mouse it selects its whole text (AutoSelect).
class TDBEdit : public QLineEdit, public FieldEditor
{
    Q_OBJECT
public:
    explicit TDBEdit(QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void DataChange();
    void EditingChange();
};
