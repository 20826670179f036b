/*
 * Records each modal message box and answers it with the given key, from a timer that fires in the
 * box's own event loop while the action waits.
 */
#include "tests/windows/Boxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

QList<Box> BoxesAnswered(Qt::Key answer, const std::function<void()> &action)
{
    QList<Box> seen;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&seen, answer] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        Box b;
        b.title = box->windowTitle();
        b.text = box->text();
        b.icon = box->icon();
        for (QAbstractButton *button : box->buttons())
            b.buttons << button->text();
        // Without a default button the name stays empty, so a test can tell the difference.
        if (box->defaultButton())
            b.defaultButton = box->defaultButton()->text();
        seen.append(b);
        QTest::keyClick(box, answer);
    });
    watch.start();
    action();
    return seen;
}
