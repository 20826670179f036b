/*
 * Polls with a 10 ms timer while the action sits in a message box's own event loop, so one call
 * can collect a series of boxes.
 */
#include "tests/support/SeenBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>

QList<SeenBox> BoxesShownBy(const std::function<void()> &action)
{
    QList<SeenBox> seen;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&seen] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        SeenBox s;
        s.title = box->windowTitle();
        s.text = box->text();
        s.icon = box->icon();
        for (QAbstractButton *button : box->buttons())
            s.buttons << button->text();
        if (box->parentWidget())
            s.parentWindow = box->parentWidget()->window()->windowTitle();
        seen.append(s);
        // Must come after the copy is stored, since the key can close the box and let the action
        // go on.
        QTest::keyClick(box, Qt::Key_Return);
    });
    watch.start();
    action();
    return seen;
}
