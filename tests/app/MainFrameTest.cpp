/*
 * Opens the main frame with three child windows and checks how it places itself, its menus, its
 * status bar and the way it arranges the children. A fixture builds the frame anew for each test;
 * arranging is asked for by key presses in the "&Fenster" menu, and the result is read back from
 * the geometry and state of the children. Positions are measured against the workspace's viewport,
 * whose size changes as scroll bars come and go, so events have to run before it is read. The rule
 * that fits the frame into a screen is checked on plain rectangles.
 */
#include "app/Main.h"
#include "tests/app/ProbeForm.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace {

QStringList texts(const QList<QAction *> &actions)
{
    // Separators are left out, so behind one a position in the result is no longer the position in
    // the menu.
    QStringList result;
    for (QAction *a : actions)
        if (!a->isSeparator())
            result << a->text();
    return result;
}

class Frame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame_ = std::make_unique<TFmain>(nullptr);
        // The order matters to the tests: the window list numbers the children as they are made
        // here, and the last one shown, forms_[2], is the active child when a test begins.
        for (const char *caption : {"Adressen", "Artikel", "Fartikeldetail"}) {
            auto *form = new ProbeForm(frame_.get(), QString::fromLatin1(caption));
            form->show();
            forms_ << form;
        }
        frame_->show();
        // The window becomes active through events after show(). Without this wait the first key
        // presses could find no window to go to.
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
    }

    TWorkspace *workspace() const { return frame_->Workspace(); }
    // The area the children can fill, in the coordinates that their geometry() uses. It is smaller
    // while scroll bars are shown, so read it anew after each change.
    QRect space() const { return workspace()->viewport()->rect(); }

    // Opens "&Fenster" with Alt+F and presses the keys in the open menu.
    void InFenster(std::initializer_list<Qt::Key> keys)
    {
        // Keys go to the window that has the focus. The offscreen platform
        // gives it to no window when a menu closes, as a window system would.
        frame_->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == frame_->windowHandle(); }));
        QTest::keyClick(frame_.get(), Qt::Key_F, Qt::AltModifier);
        QWidget *menu = QApplication::activePopupWidget();
        ASSERT_EQ(menu, frame_->Fenster1);
        for (Qt::Key key : keys)
            QTest::keyClick(menu, key);
        QApplication::processEvents();
    }

    // The entries of the window list, as the menu shows them when opened.
    QStringList WindowList()
    {
        // The signal alone brings the list up to date, with no menu on the screen. The first three
        // texts are the arranging commands; what follows them is the window list.
        emit frame_->Fenster1->aboutToShow();
        const QStringList all = texts(frame_->Fenster1->actions());
        return all.mid(3);
    }

    static int TitleBarHeight(QMdiSubWindow *w)
    {
        QStyleOptionTitleBar option;
        option.initFrom(w);
        return w->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, w);
    }

    // The windows in normal state, left to right or top to bottom.
    QList<QMdiSubWindow *> Arranged(bool byLeft) const
    {
        // Minimised children are left out, so the size of the result also tells how many windows
        // took part in an arrangement.
        QList<QMdiSubWindow *> result;
        for (QMdiSubWindow *w : workspace()->subWindowList())
            if (!w->isMinimized())
                result << w;
        std::sort(result.begin(), result.end(), [byLeft](QMdiSubWindow *a, QMdiSubWindow *b) {
            return byLeft ? a->x() < b->x() : a->y() < b->y();
        });
        return result;
    }

    std::unique_ptr<TFmain> frame_;
    QList<TForm *> forms_;
};

} // namespace

TEST_F(Frame, DesignedCaptionPlaceAndOuterSize)
{
    EXPECT_EQ(frame_->windowTitle(), QStringLiteral("Zelm - Daten"));
    EXPECT_EQ(frame_->frameGeometry(), QRect(235, 203, 870, 640));
}

TEST(FramePlace, WithinTheScreensAvailableArea)
{
    struct Case
    {
        const char *what;
        QRect area;
        QRect expected;
    };
    // A frame that sticks out is moved, and made smaller only where the area is too small for it.
    // At 1024 x 768 the right edge would come to 235 + 870 = 1105, so x becomes 1024 - 870 = 154;
    // 203 + 640 = 843 likewise gives y = 768 - 640 = 128. Each direction is treated by itself: in
    // an area 800 wide the width shrinks to 800 at x = 0, while y stays 203.
    const QRect designed(235, 203, 870, 640);
    const Case cases[] = {
        {"room enough", {0, 0, 1280, 1024}, designed},
        {"exactly enough", {235, 203, 870, 640}, designed},
        {"moved left and up", {0, 0, 1024, 768}, {154, 128, 870, 640}},
        {"below a panel", {0, 300, 1280, 724}, {235, 300, 870, 640}},
        {"smaller than the frame (scale factor 2)", {0, 0, 640, 512}, {0, 0, 640, 512}},
        {"one side too small", {0, 0, 800, 1024}, {0, 203, 800, 640}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TFmain::WithinArea(designed, c.area), c.expected) << c.what;
}

TEST_F(Frame, MenuTreeWithAccessKeysAndNoShortcuts)
{
    EXPECT_EQ(texts(frame_->MainMenu1->actions()), (QStringList{"&Datei", "&Fenster"}));
    EXPECT_EQ(texts(frame_->Datei1->actions()), (QStringList{"&Beenden"}));
    EXPECT_EQ(texts(frame_->Fenster1->actions()).mid(0, 3),
              (QStringList{"&Nebeneinander", "&Untereinander", "Hintereinander"}));
    for (QAction *a : {frame_->Datei1->menuAction(), frame_->Beenden1, frame_->Fenster1->menuAction(),
                       frame_->Nebeneinander1, frame_->Untereinander1, frame_->Hintereinander1}) {
        EXPECT_TRUE(a->shortcuts().isEmpty()) << a->text().toStdString();
        EXPECT_FALSE(a->isCheckable()) << a->text().toStdString();
        EXPECT_TRUE(a->icon().isNull()) << a->text().toStdString();
        EXPECT_TRUE(a->statusTip().isEmpty()) << a->text().toStdString();
    }
}

TEST_F(Frame, StatusBarAtTheBottomStaysEmpty)
{
    QStatusBar *bar = frame_->StatusBar1;
    // Runs before and after the resize and reads the sizes anew each time. QRect::bottom() is the
    // last row inside, y + height - 1, hence the + 1 where the workspace has to end directly above
    // the bar.
    auto checkPlace = [&] {
        EXPECT_EQ(bar->height(), 19);
        EXPECT_EQ(bar->geometry().bottom(), frame_->rect().bottom());
        EXPECT_EQ(bar->width(), frame_->width());
        EXPECT_EQ(workspace()->geometry().bottom() + 1, bar->y());
    };
    EXPECT_TRUE(bar->isSizeGripEnabled());
    checkPlace();
    frame_->resize(700, 500);
    QApplication::processEvents();
    checkPlace();
    EXPECT_EQ(workspace()->width(), 700);

    // Pointing at every menu entry and into the workspace writes nothing.
    for (QMenu *menu : {frame_->Datei1, frame_->Fenster1}) {
        // popup() returns at once, unlike exec(), so the pointer can be moved over the open menu.
        // An entry with a status tip would write it into the bar when pointed at.
        menu->popup(frame_->mapToGlobal(QPoint(10, 10)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        for (QAction *a : menu->actions())
            if (!a->isSeparator())
                QTest::mouseMove(menu, menu->actionGeometry(a).center());
        menu->close();
    }
    QTest::mouseMove(workspace()->viewport(), QPoint(5, 5));
    EXPECT_TRUE(bar->currentMessage().isEmpty());
}

TEST_F(Frame, WorkspaceHasASunkenEdgeAndScrollBarsWhenAChildLiesOutside)
{
    EXPECT_EQ(workspace()->frameShadow(), QFrame::Sunken);
    EXPECT_FALSE(workspace()->horizontalScrollBar()->isVisible());
    // The child now begins 40 pixels before the right side and the rest of it hangs out, which has
    // to bring up the scroll bar.
    forms_[0]->move(space().width() - 40, 10);
    QApplication::processEvents();
    EXPECT_TRUE(QTest::qWaitFor([&] { return workspace()->horizontalScrollBar()->isVisible(); }));

    // Tiling fills the workspace as it is without the scroll bars.
    InFenster({Qt::Key_N});
    // The viewport grows back when the scroll bar goes, so space() is read after this wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !workspace()->horizontalScrollBar()->isVisible(); }));
    int right = 0;
    for (QMdiSubWindow *w : Arranged(true)) {
        EXPECT_EQ(w->height(), space().height()) << w->windowTitle().toStdString();
        right = std::max(right, w->geometry().right() + 1);
    }
    EXPECT_EQ(right, space().width());
}

TEST_F(Frame, SideBySideThenOneBelowAnotherFillTheWorkspace)
{
    InFenster({Qt::Key_N});
    EXPECT_EQ(frame_->TileMode(), TWorkspace::TileDirection::SideBySide);
    auto columns = Arranged(true);
    ASSERT_EQ(columns.size(), 3);
    // Holds the place where the next column must begin, so a gap or overlap of one pixel fails at
    // the column where it occurs. A single width may be rounded: 800 pixels can be split into 267,
    // 267 and 266, each within 1 of 266.67, but together they must give the full width.
    int left = space().left();
    for (QMdiSubWindow *w : columns) {
        EXPECT_EQ(w->geometry().top(), space().top()) << w->windowTitle().toStdString();
        EXPECT_EQ(w->height(), space().height()) << w->windowTitle().toStdString();
        EXPECT_EQ(w->x(), left) << w->windowTitle().toStdString();
        EXPECT_NEAR(w->width(), space().width() / 3.0, 1);
        left = w->geometry().right() + 1;
    }
    EXPECT_EQ(left, space().right() + 1);

    InFenster({Qt::Key_U});
    EXPECT_EQ(frame_->TileMode(), TWorkspace::TileDirection::OneBelowAnother);
    auto rows = Arranged(false);
    ASSERT_EQ(rows.size(), 3);
    int top = space().top();
    for (QMdiSubWindow *w : rows) {
        EXPECT_EQ(w->x(), space().left());
        EXPECT_EQ(w->width(), space().width());
        EXPECT_EQ(w->y(), top);
        EXPECT_NEAR(w->height(), space().height() / 3.0, 1);
        top = w->geometry().bottom() + 1;
    }
    EXPECT_EQ(top, space().bottom() + 1);
}

TEST_F(Frame, TilingLeavesAMinimisedChildAnIconBelowTheOthers)
{
    forms_[1]->close();
    ASSERT_TRUE(forms_[1]->isMinimized());
    // Taken before tiling, because the icon has to keep exactly this place while the others are
    // arranged.
    const QRect icon = forms_[1]->geometry();
    InFenster({Qt::Key_N});
    EXPECT_TRUE(forms_[1]->isMinimized());
    EXPECT_EQ(forms_[1]->geometry(), icon);
    auto columns = Arranged(true);
    ASSERT_EQ(columns.size(), 2);
    EXPECT_EQ(columns[0]->x(), space().left());
    EXPECT_EQ(columns[0]->geometry().right() + 1, columns[1]->x());
    EXPECT_EQ(columns[1]->geometry().right(), space().right());
    for (QMdiSubWindow *w : columns) {
        EXPECT_EQ(w->y(), space().top());
        // The tiles end on the row directly above the icon, so they share less than the full
        // height of the workspace.
        EXPECT_EQ(w->geometry().bottom() + 1, icon.top()) << "the space above the icons";
    }
}

TEST_F(Frame, TilingRestoresAMaximisedChild)
{
    forms_[2]->showMaximized();
    InFenster({Qt::Key_U});
    // The active child carries Qt::WindowActive besides its state, so that bit is masked out. A
    // maximised or minimised bit would remain and fail the comparison.
    for (TForm *form : forms_)
        EXPECT_EQ(form->windowState() & ~Qt::WindowActive, Qt::WindowNoState);
    EXPECT_EQ(Arranged(false).size(), 3);
}

TEST_F(Frame, CascadeKeepsEveryCaptionVisible)
{
    auto checkCascade = [&](int expectedWindows) {
        // Stacking order runs from the bottom window to the top one, so each window is compared
        // with the one directly beneath it.
        const auto stacked = workspace()->subWindowList(QMdiArea::StackingOrder);
        QList<QMdiSubWindow *> cascaded;
        for (QMdiSubWindow *w : stacked)
            if (!w->isMinimized())
                cascaded << w;
        ASSERT_EQ(cascaded.size(), expectedWindows);
        for (int i = 0; i < cascaded.size(); ++i) {
            QMdiSubWindow *w = cascaded[i];
            // Caption and visible region are both in the window's own coordinates. What the
            // subtraction leaves is a part of the caption that is covered or cut off, so it has to
            // be empty.
            const QRegion caption(QRect(0, 0, w->width(), TitleBarHeight(w)));
            EXPECT_TRUE((caption - w->visibleRegion()).isEmpty()) << w->windowTitle().toStdString();
            EXPECT_TRUE(space().contains(w->geometry())) << w->windowTitle().toStdString();
            if (i > 0) {
                EXPECT_GT(w->x(), cascaded[i - 1]->x());
                EXPECT_GT(w->y(), cascaded[i - 1]->y());
                EXPECT_TRUE(w->geometry().intersects(cascaded[i - 1]->geometry())) << "they overlap";
            }
        }
    };
    // Alt+F opens the menu with its first entry selected, so two steps down reach the third.
    InFenster({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}); // "Hintereinander" has no access key
    checkCascade(3);

    forms_[0]->close();
    InFenster({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
    EXPECT_TRUE(forms_[0]->isMinimized());
    checkCascade(2);
}

TEST_F(Frame, ClosingAChildMinimisesItAndTheWindowListStillOffersIt)
{
    EXPECT_EQ(WindowList(), (QStringList{"&1 Adressen", "&2 Artikel", "&3 Fartikeldetail"}));
    ASSERT_EQ(workspace()->activeSubWindow(), forms_[2]);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
    EXPECT_TRUE(forms_[2]->isMinimized());
    // Minimised is not hidden: the child stays on the workspace as an icon.
    EXPECT_FALSE(forms_[2]->isHidden());

    forms_[0]->close(); // as by its close box
    EXPECT_TRUE(forms_[0]->isMinimized());
    const QRect icon = forms_[0]->geometry();
    forms_[0]->close(); // once more: nothing changes
    EXPECT_TRUE(forms_[0]->isMinimized());
    EXPECT_EQ(forms_[0]->geometry(), icon);

    EXPECT_EQ(workspace()->subWindowList().size(), 3);
    EXPECT_EQ(WindowList(), (QStringList{"&1 Adressen", "&2 Artikel", "&3 Fartikeldetail"}));
    InFenster({Qt::Key_1});
    EXPECT_EQ(workspace()->activeSubWindow(), forms_[0]);
    EXPECT_FALSE(forms_[0]->isMinimized());
    EXPECT_TRUE(frame_->Fenster1->actions().last()->isCheckable());
    emit frame_->Fenster1->aboutToShow();
    // Index 4 counts the separator: the three commands stand at 0 to 2, the separator at 3, then
    // the first child.
    EXPECT_TRUE(frame_->Fenster1->actions()[4]->isChecked()) << "the active child is marked";
}

TEST_F(Frame, CtrlF6ActivatesTheNextChild)
{
    // The list starts with the active child, so three steps give four entries. Three different
    // windows among them, with the last equal to the first, mean that no child was left out on the
    // way round.
    QList<QMdiSubWindow *> seen{workspace()->activeSubWindow()};
    for (int i = 0; i < 3; ++i) {
        // focusWidget() is null when no widget has the focus; the key then goes to the frame
        // itself.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : frame_.get(), Qt::Key_F6,
                        Qt::ControlModifier);
        seen << workspace()->activeSubWindow();
    }
    EXPECT_EQ(QSet<QMdiSubWindow *>(seen.begin(), seen.end()).size(), 3);
    EXPECT_EQ(seen.first(), seen.last()) << "three steps come round again";
}
