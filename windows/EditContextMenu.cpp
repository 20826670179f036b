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
    bool canUndo() const { return w->isUndoAvailable(); }
    bool canRedo() const { return w->isRedoAvailable(); }
    bool hasSelection() const { return w->hasSelectedText(); }
    bool isEmpty() const { return w->text().isEmpty(); }
    void undo() { w->undo(); }
    void redo() { w->redo(); }
    void cut() { w->cut(); }
    void copy() { w->copy(); }
    void paste() { w->paste(); }
    void removeSelection() { w->del(); }
    void selectAll() { w->selectAll(); }
};

struct MemoOps
{
    QPlainTextEdit *w;
    bool canUndo() const { return w->document()->isUndoAvailable(); }
    bool canRedo() const { return w->document()->isRedoAvailable(); }
    bool hasSelection() const { return w->textCursor().hasSelection(); }
    bool isEmpty() const { return w->document()->isEmpty(); }
    void undo() { w->undo(); }
    void redo() { w->redo(); }
    void cut() { w->cut(); }
    void copy() { w->copy(); }
    void paste() { w->paste(); }
    void removeSelection() { w->textCursor().removeSelectedText(); }
    void selectAll() { w->selectAll(); }
};

template <class Ops>
void Show(Ops ops, const QPoint &globalPos, bool mayChange, const std::function<bool()> &startEdit)
{
    QMenu menu;
    auto add = [&](const QString &text, bool enabled, bool changes, auto run) {
        QAction *a = menu.addAction(text);
        a->setEnabled(enabled && (mayChange || !changes));
        QObject::connect(a, &QAction::triggered, Slot([=]() mutable {
            if (!changes || startEdit())
                run();
        }));
    };
    const bool clipboardHasText = !QApplication::clipboard()->text().isEmpty();
    add(QStringLiteral("&Rückgängig"), ops.canUndo(), true, [ops]() mutable { ops.undo(); });
    add(QStringLiteral("&Wiederherstellen"), ops.canRedo(), true, [ops]() mutable { ops.redo(); });
    menu.addSeparator();
    add(QStringLiteral("&Ausschneiden"), ops.hasSelection(), true, [ops]() mutable { ops.cut(); });
    add(QStringLiteral("&Kopieren"), ops.hasSelection(), false, [ops]() mutable { ops.copy(); });
    add(QStringLiteral("E&infügen"), clipboardHasText, true, [ops]() mutable { ops.paste(); });
    add(QStringLiteral("&Löschen"), ops.hasSelection(), true, [ops]() mutable { ops.removeSelection(); });
    menu.addSeparator();
    add(QStringLiteral("&Alles markieren"), !ops.isEmpty(), false, [ops]() mutable { ops.selectAll(); });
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
