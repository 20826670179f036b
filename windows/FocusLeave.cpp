/*
 * Tells whether focus moved within one form by comparing the nearest window or MDI child window
 * above both widgets.
 */
#include "windows/FocusLeave.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QWidget>

namespace {

const QWidget *FormOf(const QWidget *w)
{
    for (; w; w = w->parentWidget())
        if (w->isWindow() || qobject_cast<const QMdiSubWindow *>(w))
            return w;
    return nullptr;
}

} // namespace

bool FocusLeftForSameForm(const QWidget *control)
{
    Q_ASSERT(control);
    // During the focus-out the application already names the new one.
    const QWidget *now = QApplication::focusWidget();
    // Focus passing to a child still counts as inside the control.
    if (!now || now == control || control->isAncestorOf(now))
        return false;
    return FormOf(now) == FormOf(control);
}
