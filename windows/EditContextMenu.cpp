/*
 * Shows a German context menu for a line edit or a memo. Two small adapters give both widgets the
 * same set of operations, so that one template builds the menu for either. Entries that change the
 * text are subject to mayChange when the menu opens and to startEdit when they are chosen; copying
 * and selecting need neither.
 */
#include "windows/EditContextMenu.h"

#include "windows/Guard.h"
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextDocument>

namespace {

struct LineEditOps
{
    QLineEdit *w;
    bool CanUndo() const { return w->isUndoAvailable(); }
    bool CanRedo() const { return w->isRedoAvailable(); }
    bool HasSelection() const { return w->hasSelectedText(); }
    bool IsEmpty() const { return w->text().isEmpty(); }
    void Undo() { w->undo(); }
    void Redo() { w->redo(); }
    void Cut() { w->cut(); }
    void Copy() { w->copy(); }
    void Paste() { w->paste(); }
    // Without a selection del() would remove the character after the cursor; the menu enables the
    // entry only with one.
    void RemoveSelection() { w->del(); }
    void SelectAll() { w->selectAll(); }
};

// The same operations for a memo, whose undo state and selection are held by its document and
// cursor.
struct MemoOps
{
    QPlainTextEdit *w;
    bool CanUndo() const { return w->document()->isUndoAvailable(); }
    bool CanRedo() const { return w->document()->isRedoAvailable(); }
    bool HasSelection() const { return w->textCursor().hasSelection(); }
    bool IsEmpty() const { return w->document()->isEmpty(); }
    void Undo() { w->undo(); }
    void Redo() { w->redo(); }
    void Cut() { w->cut(); }
    void Copy() { w->copy(); }
    void Paste() { w->paste(); }
    void RemoveSelection() { w->textCursor().removeSelectedText(); }
    void SelectAll() { w->selectAll(); }
};

template <class Ops>
void Show(Ops ops, const QPoint &globalPos, bool mayChange, const std::function<bool()> &startEdit)
{
    QMenu menu;
    // With mayChange false, a selected text can still be copied but not cut.
    auto add = [&](const QString &text, bool enabled, bool changes, auto run) {
        QAction *a = menu.addAction(text);
        a->setEnabled(enabled && (mayChange || !changes));
        QObject::connect(a, &QAction::triggered, Slot([=]() mutable {
                             // startEdit is called only for a changing entry, and if it returns
                             // false the text stays as it is.
                             if (!changes || startEdit())
                                 run();
                         }));
    };
    const bool clipboardHasText = !QApplication::clipboard()->text().isEmpty();
    add(QStringLiteral("&Rückgängig"), ops.CanUndo(), true, [ops]() mutable { ops.Undo(); });
    add(QStringLiteral("&Wiederherstellen"), ops.CanRedo(), true, [ops]() mutable { ops.Redo(); });
    menu.addSeparator();
    add(QStringLiteral("&Ausschneiden"), ops.HasSelection(), true, [ops]() mutable { ops.Cut(); });
    add(QStringLiteral("&Kopieren"), ops.HasSelection(), false, [ops]() mutable { ops.Copy(); });
    add(QStringLiteral("E&infügen"), clipboardHasText, true, [ops]() mutable { ops.Paste(); });
    add(QStringLiteral("&Löschen"), ops.HasSelection(), true, [ops]() mutable { ops.RemoveSelection(); });
    menu.addSeparator();
    add(QStringLiteral("&Alles markieren"), !ops.IsEmpty(), false, [ops]() mutable { ops.SelectAll(); });
    // Blocks until the menu is closed, so the local menu outlives its actions.
    menu.exec(globalPos);
}

} // namespace

void ShowEditContextMenu(QLineEdit *edit, const QPoint &globalPos, bool mayChange,
                         const std::function<bool()> &startEdit)
{
    Show(LineEditOps{edit}, globalPos, mayChange, startEdit);
}

void ShowEditContextMenu(QPlainTextEdit *memo, const QPoint &globalPos, bool mayChange,
                         const std::function<bool()> &startEdit)
{
    Show(MemoOps{memo}, globalPos, mayChange, startEdit);
}
