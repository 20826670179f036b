#include "windows/TForm.h"

#include "data/client/Exception.h"
#include "windows/FitTexts.h"
#include "windows/Guard.h"
#include "windows/Workspace.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMainWindow>
#include <QMenu>
#include <cmath>

TForm::TForm(QWidget *owner) : QMdiSubWindow(nullptr)
{
    workspace_ = owner ? owner->findChild<TWorkspace *>() : nullptr;
    if (!workspace_)
        throw Exception(QStringLiteral(
            "Formular kann nicht erstellt werden. Zur Zeit sind keine MDI-Formulare aktiv"));
    setWidget(new QWidget);
    workspace_->addSubWindow(this);
    KeepOwnSystemMenu();
    connect(this, &QMdiSubWindow::windowStateChanged, this, Slot([this](Qt::WindowStates before, Qt::WindowStates now) {
                if (!(before & Qt::WindowActive) && (now & Qt::WindowActive))
                    Activated();
            }));
    connect(qApp, &QApplication::focusChanged, this, Slot([this](QWidget *, QWidget *now) {
                if (now && now != this && isAncestorOf(now))
                    lastFocus_ = now;
            }));
}

// The system menu offers what a child window of the workspace has: restore,
// move, size, minimise, maximise and close, Ctrl+F4 closing it. Qt's own
// "stay on top" goes, and so does its other close key (Ctrl+W on X11).
void TForm::KeepOwnSystemMenu()
{
    QMenu *menu = systemMenu();
    for (QAction *action : menu->actions()) {
        if (action->isCheckable())
            menu->removeAction(action);
        else if (!action->shortcuts().isEmpty())
            action->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_F4)});
    }
}

int TForm::Scaled(int designed) const
{
    const int textHeight = QFontMetrics(font()).height();
    return int(std::lround(double(designed) * textHeight / DesignTextHeight));
}

void TForm::Place(QWidget *control, int left, int top, int width, int height) const
{
    control->setGeometry(Scaled(left), Scaled(top), Scaled(width), Scaled(height));
}

// A form is shown once, at the end of its creation: like every new child it
// then becomes the active one, in front of the others.
void TForm::setVisible(bool visible)
{
    const bool appearing = visible && isHidden();
    QMdiSubWindow::setVisible(visible);
    if (appearing)
        workspace_->setActiveSubWindow(this);
}

void TForm::showEvent(QShowEvent *event)
{
    Guard([&] {
        QMdiSubWindow::showEvent(event);
        if (!placed_) {
            placed_ = true;
            FitTexts(Client());
            PlaceOnFirstShow();
        }
    });
}

// Placed when it first appears on the screen, when the frame and its
// workspace have their real sizes; never again.
void TForm::PlaceOnFirstShow()
{
    if (position_ == poDefault) {
        const int index = int(workspace_->subWindowList(QMdiArea::CreationOrder).indexOf(this));
        setGeometry(workspace_->DefaultGeometry(index));
        return;
    }
    Centre();
    // Centred once: on the frame as it is now, and again when the window
    // system has given the frame its final size, unless moved meanwhile.
    if (!workspace_->FrameSizeFinal()) {
        const QPoint centred = pos();
        connect(workspace_, &TWorkspace::FrameSized, this, Slot([this, centred] {
                    if (pos() == centred)
                        Centre();
                }),
                Qt::SingleShotConnection);
    }
}

// Centred on the frame's whole client area below its menu, status bar
// included, and placed relative to the workspace.
void TForm::Centre()
{
    const QWidget *frame = workspace_->window();
    QRect client = frame->rect();
    if (const auto *main = qobject_cast<const QMainWindow *>(frame); main && main->menuWidget())
        client.setTop(main->menuWidget()->geometry().bottom() + 1);
    move(std::max(0, (client.width() - width()) / 2), std::max(0, (client.height() - height()) / 2));
}

void TForm::closeEvent(QCloseEvent *event)
{
    Guard([&] {
        event->ignore();
        if (!isMinimized())
            showMinimized();
    });
}

// A click on one of its controls activates the form with the focus in that
// control; any other activation (its title bar, a navigator, the window list,
// Ctrl+F6) gives the focus to the first tab stop the first time, later back
// to the control that had it.
void TForm::Activated()
{
    QWidget *now = QApplication::focusWidget();
    if (!now || now == this || !isAncestorOf(now))
        FocusControl();
    activatedBefore_ = true;
}

void TForm::FocusControl()
{
    QWidget *target = activatedBefore_ && lastFocus_ ? lastFocus_.data() : FirstTabStop();
    // A part that has gone since (a grid's cell editor) leaves the focus to
    // the control it belongs to.
    while (target && target != this && !(target->isVisibleTo(this) && target->focusPolicy() != Qt::NoFocus))
        target = target->parentWidget();
    if (target && target != this)
        target->setFocus(Qt::ActiveWindowFocusReason);
}

// The form itself holds the focus only as an icon: a click on its title bar
// or on a control that takes no focus (a navigator) passes it on to the
// control, and so does a restore (changeEvent). Tab through the form is
// Qt's: on to the next control.
void TForm::focusInEvent(QFocusEvent *event)
{
    Guard([&] {
        QMdiSubWindow::focusInEvent(event);
        if (!isMinimized() && event->reason() == Qt::MouseFocusReason)
            FocusControl();
    });
}

// Minimising hides the controls, which moves the focus through them: that is
// no choice of the user's and does not count as the control last focused.
void TForm::changeEvent(QEvent *event)
{
    Guard([&] {
        if (event->type() != QEvent::WindowStateChange) {
            QMdiSubWindow::changeEvent(event);
            return;
        }
        const QPointer<QWidget> last = lastFocus_;
        QMdiSubWindow::changeEvent(event);
        if (last)
            lastFocus_ = last;
        if (!isMinimized() && hasFocus())
            FocusControl();
    });
}

QWidget *TForm::FirstTabStop() const
{
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled()
            && w->isVisibleTo(this))
            return w;
    }
    return nullptr;
}
