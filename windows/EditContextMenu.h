#pragma once

#include <QPoint>
#include <functional>

class QLineEdit;
class QPlainTextEdit;

// The context menu of a data-aware edit or memo, in German. Undo, redo, cut,
// paste and delete change the text: they are offered while the field can be
// changed (mayChange) and first start the edit (startEdit; when it gives
// false the text stays as it is).
void ShowEditContextMenu(QLineEdit *edit, const QPoint &globalPos, bool mayChange,
                         const std::function<bool()> &startEdit);
void ShowEditContextMenu(QPlainTextEdit *memo, const QPoint &globalPos, bool mayChange,
                         const std::function<bool()> &startEdit);
