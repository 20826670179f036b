#pragma once

#include "data/TField.h"

#include <QLineEdit>
#include <QPointer>

class QAbstractItemView;
class QKeyEvent;

// The grid's cell editor: one line edit over the view's current cell, opened
// on a field and hidden again when closed, never destroyed. The grid routes
// its keys: IsGridKey tells which are the grid's.
//
// The grid keeps an editor of its own rather than Qt's delegate editing. A
// view makes a delegate's editor for each edit and destroys it when the edit
// ends, writes its text through setModelData, which cannot refuse, and writes
// and closes it on Enter, on Tab (moving the view's own current cell) and on
// any loss of the focus. Here the field may refuse the text with an
// exception, which must leave the editor open with the typed text and the
// focus; the current cell is the data set's, so Up, Down and Tab move the
// data set's row and Esc may cancel its changes; and the editor stays open
// with its text while the focus is in another window, to be written at the
// next post.
class TInplaceEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TInplaceEdit(QAbstractItemView *view);

    // Shown, even while the window is minimised: its text still counts.
    bool IsOpen() const { return !isHidden(); }
    // The user changed the text since it was opened, written or replaced.
    bool Modified() const { return modified_; }

    // Shows the field's edit text over the current cell and takes the focus,
    // with the text selected or the cursor at its end.
    void Open(TField *field, bool selectText);
    // Hides it, dropping what was typed; the view takes the focus back.
    void Close();
    // Over the current cell; also while closed, so that it opens there.
    void Place();
    // Writes the text into the field when the user changed it; the field's
    // refusal leaves it changed.
    void WriteField();
    // A value written elsewhere (another control, the program) is newer than
    // the text, which would otherwise overwrite it at the next post.
    void FieldChanged(const TField *field);

    // Keys that move to another cell or row or end the edit belong to the
    // grid; the rest edit the text. Left and Right leave the text only at
    // its ends, with nothing selected.
    bool IsGridKey(const QKeyEvent *event) const;

private:
    QAbstractItemView *view_;
    QPointer<TField> field_;
    bool modified_ = false;
    // While the editor's own text is written: the field's change is its own.
    bool writing_ = false;
};
