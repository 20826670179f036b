/*
 * Widens labels and buttons to their size hints, then resolves the overlaps row by row. FitTexts
 * visits the given widget and its plain descendants; FitRow handles one container's direct
 * children, skipping hidden ones, windows and those in its layout.
 */
#include "windows/FitTexts.h"

#include <QAbstractButton>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace {

// The width the control's text needs; its width when it shows none.
int Needed(const QWidget *w)
{
    if (qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLabel *>(w))
        return w->sizeHint().width();
    return w->width();
}

bool SameRow(const QRect &a, const QRect &b)
{
    // Sharing a single pixel line is enough to count as one row.
    return a.top() <= b.bottom() && b.top() <= a.bottom();
}

void FitRow(QWidget *parent)
{
    std::vector<QWidget *> placed;
    for (QObject *child : parent->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (w && !w->isWindow() && !w->isHidden() && !(parent->layout() && parent->layout()->indexOf(w) >= 0))
            placed.push_back(w);
    }
    // Going from left to right, each control is checked against earlier ones that have already
    // been moved.
    std::stable_sort(placed.begin(), placed.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
    for (QWidget *w : placed)
        if (Needed(w) > w->width())
            w->resize(Needed(w), w->height());
    for (size_t i = 0; i < placed.size(); ++i) {
        QWidget *right = placed[i];
        for (size_t j = 0; j < i; ++j) {
            QWidget *left = placed[j];
            if (!SameRow(left->geometry(), right->geometry()) || left->geometry().right() < right->x())
                continue;
            // With left at x 10 and 50 wide, and right at x 50, room is 40. If left needs 35, it
            // shrinks to 40; if it needs 45, right moves to x 60.
            const int room = right->x() - left->x();
            if (room > 0 && Needed(left) <= room)
                left->resize(room, left->height());
            else
                right->move(left->geometry().right() + 1, right->y());
        }
    }
}

} // namespace

// Only plain containers hold placed controls; the parts of Qt's composite
// widgets (a grid's headers, a scroll area's bars) are their own affair.
bool PlainContainer(const QWidget *w)
{
    return !w->isWindow()
        && (w->metaObject() == &QWidget::staticMetaObject || w->metaObject() == &QFrame::staticMetaObject);
}

void FitTexts(QWidget *top)
{
    // findChildren does not return top itself.
    if (PlainContainer(top))
        FitRow(top);
    for (QWidget *w : top->findChildren<QWidget *>())
        if (PlainContainer(w))
            FitRow(w);
}
