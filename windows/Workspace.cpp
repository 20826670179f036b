/*
 * An MDI area that tiles and cascades its children, computes default places and lists the children
 * in a menu. Both arrangements start from ArrangedChildren, which restores maximised children and
 * reserves the space of the minimised ones; cascading and default placement share one step.
 * SetWindowMenu must come before any refresh of the list, since it creates the separator and the
 * action group the refresh works on.
 */
#include "windows/Workspace.h"

#include "windows/Guard.h"
#include <QActionGroup>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>
#include <algorithm>

TWorkspace::TWorkspace(QWidget *parent) : QMdiArea(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

int TWorkspace::CascadeStep() const
{
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const int frame = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    return titleBar + frame;
}

QList<QMdiSubWindow *> TWorkspace::ArrangedChildren(QRect *space)
{
    // The whole workspace: scroll bars shown now go once the children fit.
    *space = QRect(QPoint(0, 0), maximumViewportSize());
    QList<QMdiSubWindow *> arranged;
    const auto children = subWindowList(QMdiArea::StackingOrder);
    // Qt's stacking order runs from back to front, so it is walked in reverse to put the front
    // child first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        QMdiSubWindow *child = *it;
        if (child->isMinimized()) {
            // The highest icon decides: with icon tops at 570 and 540, the shared space ends at
            // 539.
            space->setBottom(std::min(space->bottom(), child->geometry().top() - 1));
            continue;
        }
        if (child->isMaximized())
            child->showNormal();
        arranged.append(child);
    }
    return arranged;
}

void TWorkspace::Tile(TileDirection direction)
{
    QRect space;
    const auto children = ArrangedChildren(&space);
    const int n = int(children.size());
    for (int i = 0; i < n; ++i) {
        if (direction == TileDirection::SideBySide) {
            // Both edges come from the same formula, so neighbours meet without gaps and rounding
            // leaves no strip over: a width of 100 for three children gives edges 0, 33, 66 and
            // 100. Without children the loop does not run, so n is never zero here.
            const int left = space.left() + space.width() * i / n;
            const int right = space.left() + space.width() * (i + 1) / n;
            children[i]->setGeometry(left, space.top(), right - left, space.height());
        } else {
            const int top = space.top() + space.height() * i / n;
            const int bottom = space.top() + space.height() * (i + 1) / n;
            children[i]->setGeometry(space.left(), top, space.width(), bottom - top);
        }
    }
}

void TWorkspace::Cascade()
{
    QRect space;
    auto children = ArrangedChildren(&space);
    std::reverse(children.begin(), children.end()); // the back one first, top left
    const int n = int(children.size());
    const int step = CascadeStep();
    // The last child ends at the space's far corner: 800 by 600 with three children and a step of
    // 30 gives 740 by 540, the last one offset by 60. The lower bound of half the space keeps many
    // children from shrinking to nothing; they then reach beyond the edge.
    const QSize size(std::max(space.width() - (n - 1) * step, space.width() / 2),
                     std::max(space.height() - (n - 1) * step, space.height() / 2));
    for (int i = 0; i < n; ++i)
        children[i]->setGeometry(QRect(space.topLeft() + QPoint(i * step, i * step), size));
}

QRect TWorkspace::DefaultGeometry(int creationIndex) const
{
    const QRect space = viewport()->rect();
    const int step = CascadeStep();
    // The offsets use at most the quarter of the height that a child leaves free. At height 600
    // and step 30 there are 6 places, offsets 0 to 150, and 150 + 450 just fits; the seventh child
    // starts at the top left again.
    const int places = 1 + space.height() / 4 / step;
    const int offset = (creationIndex % places) * step;
    return QRect(space.left() + offset, space.top() + offset, space.width() * 3 / 4,
                 space.height() * 3 / 4);
}

void TWorkspace::SetFrameSizeFinal()
{
    if (frameSizeFinal_)
        return;
    // Set before the signal, so that a receiver asking FrameSizeFinal already gets true; later
    // calls emit nothing.
    frameSizeFinal_ = true;
    emit FrameSized();
}

void TWorkspace::SetWindowMenu(QMenu *menu)
{
    windowMenu_ = menu;
    listSeparator_ = menu->addSeparator();
    listEntries_ = new QActionGroup(menu);
    connect(menu, &QMenu::aboutToShow, this, Slot([this] { RefreshWindowMenu(); }));
    RefreshWindowMenu();
}

// Rebuilt whenever the menu opens, so it always shows the children as they
// are: every one by its caption, minimised ones too, the active one checked.
void TWorkspace::RefreshWindowMenu()
{
    // Deleting an action also takes it out of the menu and the group; actions() returns a list of
    // its own, so the loop is not disturbed.
    for (QAction *entry : listEntries_->actions())
        delete entry;
    const auto children = subWindowList(QMdiArea::CreationOrder);
    listSeparator_->setVisible(!children.isEmpty());
    int number = 0;
    for (QMdiSubWindow *child : children) {
        QString caption = child->windowTitle();
        // A single & in a menu text marks the shortcut letter; doubled, it is shown as typed.
        caption.replace(u'&', QStringLiteral("&&"));
        // The number is filled in first, so a caption that itself contains %1 stays untouched. The
        // third child, captioned Artikel, becomes "&3 Artikel".
        QAction *entry = new QAction(QStringLiteral("&%1 %2").arg(++number).arg(caption), listEntries_);
        entry->setCheckable(true);
        entry->setChecked(child == activeSubWindow());
        // With the child as context, the connection ends when the child is destroyed.
        connect(entry, &QAction::triggered, child, Slot([this, child] {
                    if (child->isMinimized())
                        child->showNormal();
                    setActiveSubWindow(child);
                }));
        windowMenu_->addAction(entry);
    }
}
