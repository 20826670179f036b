#include "TForm.h"

#include "Exception.h"
#include "Workspace.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMainWindow>
#include <cmath>

TForm::TForm(QWidget *owner) : QMdiSubWindow(nullptr)
{
    workspace_ = owner ? owner->findChild<TWorkspace *>() : nullptr;
    if (!workspace_)
        throw Exception(QStringLiteral(
            "Formular kann nicht erstellt werden. Zur Zeit sind keine MDI-Formulare aktiv"));
    setWidget(new QWidget);
    workspace_->addSubWindow(this);
    connect(this, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates before, Qt::WindowStates now) {
                if (!(before & Qt::WindowActive) && (now & Qt::WindowActive))
                    Activated();
            });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && isAncestorOf(now))
            lastFocus_ = now;
    });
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
    QMdiSubWindow::showEvent(event);
    if (!placed_) {
        placed_ = true;
        PlaceOnFirstShow();
    }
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
    // Centred on the frame's whole client area below its menu, status bar
    // included, and placed relative to the workspace.
    const QWidget *frame = workspace_->window();
    QRect client = frame->rect();
    if (const auto *main = qobject_cast<const QMainWindow *>(frame); main && main->menuWidget())
        client.setTop(main->menuWidget()->geometry().bottom() + 1);
    move(std::max(0, (client.width() - width()) / 2), std::max(0, (client.height() - height()) / 2));
}

void TForm::closeEvent(QCloseEvent *event)
{
    event->ignore();
    if (!isMinimized())
        showMinimized();
}

void TForm::Activated()
{
    QWidget *target = activatedBefore_ && lastFocus_ ? lastFocus_.data() : FirstTabStop();
    activatedBefore_ = true;
    // A part that has gone since (a grid's cell editor) leaves the focus to
    // the control it belongs to.
    while (target && target != this && !(target->isVisibleTo(this) && target->focusPolicy() != Qt::NoFocus))
        target = target->parentWidget();
    if (target)
        target->setFocus(Qt::ActiveWindowFocusReason);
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
