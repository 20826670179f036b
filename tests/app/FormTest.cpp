/*
 * Tests how a child form behaves inside the frame's MDI workspace: where it is placed, which
 * control gets the focus, how its bounds scale with the font, and what closing and the system menu
 * do. Most tests build a visible frame with ShownFrame and create forms owned by it, so the forms
 * need no delete of their own. Activation and layout depend on window events, and for that reason
 * the helpers wait or process events before anything is measured.
 */
#include "app/Main.h"
#include "data/client/Exception.h"
#include "tests/app/ProbeForm.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

std::unique_ptr<TFmain> ShownFrame(QSize clientBelowMenu = QSize(862, 586))
{
    auto frame = std::make_unique<TFmain>(nullptr);
    frame->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    // The menu bar takes its height from the frame, so it is added to leave the requested size
    // below it: 586 stays 586 whatever the style's menu height.
    frame->resize(clientBelowMenu.width(), clientBelowMenu.height() + frame->menuBar()->height());
    QApplication::processEvents();
    return frame;
}

// A form with a label, a disabled edit and two edits that take the focus.
struct EditForm : ProbeForm
{
    // The label and the disabled edit come first on purpose: a search for the first tab stop must
    // pass over both to reach the member first.
    EditForm(QWidget *owner, const QString &caption) : ProbeForm(owner, caption)
    {
        new QLabel(QStringLiteral("Suche"), Client());
        auto *disabled = new QLineEdit(Client());
        disabled->setEnabled(false);
        first = new QLineEdit(Client());
        second = new QLineEdit(Client());
        Place(first, 10, 55, 220, 21);
        Place(second, 10, 100, 220, 21);
    }
    QLineEdit *first;
    QLineEdit *second;
};

} // namespace

TEST(Form, CannotBeCreatedWithoutAFrameWithAWorkspace)
{
    const QString expected =
        QStringLiteral("Formular kann nicht erstellt werden. Zur Zeit sind keine MDI-Formulare aktiv");
    QWidget plain;
    // Both ways of lacking a workspace: no owner at all, and an owner that is not a frame.
    for (QWidget *owner : {static_cast<QWidget *>(nullptr), &plain}) {
        try {
            ProbeForm form(owner, QStringLiteral("Adressen"));
            ADD_FAILURE() << "created without a workspace";
        } catch (const Exception &e) {
            EXPECT_EQ(e.message(), expected);
        }
    }
}

TEST(Form, ScreenCenterCentresItsStoredSizeOnTheFrameClientAreaOnce)
{
    struct Case
    {
        QSize client;
        QPoint expected;
    };
    // Each coordinate is half the space left over by the 291 x 362 form. For 862 x 586 that is 571
    // / 2 = 285 and 224 / 2 = 112; for 300 x 300 it is 9 / 2 = 4 and -62 / 2 = -31, raised to 0.
    const Case cases[] = {
        {{862, 586}, {285, 112}},
        {{863, 587}, {286, 112}}, // the halves are truncated
        {{300, 300}, {4, 0}},     // a negative top is raised to 0
        {{200, 200}, {0, 0}},
    };
    for (const Case &c : cases) {
        auto frame = ShownFrame(c.client);
        auto *form = new ProbeForm(frame.get(), QStringLiteral("Fartikeldetail"), TForm::poScreenCenter);
        form->resize(291, 362);
        form->show();
        EXPECT_EQ(form->pos(), c.expected) << c.client.width() << "x" << c.client.height();
        EXPECT_EQ(form->size(), QSize(291, 362));
        // A larger frame would give a new centre, so an unchanged position shows that centring
        // happens at the first show and not on resizing.
        frame->resize(frame->size() + QSize(100, 80));
        QApplication::processEvents();
        EXPECT_EQ(form->pos(), c.expected) << "not centred again";
    }
}

TEST(Form, DefaultPlaceIgnoresTheStoredBoundsAndStepsDownRight)
{
    auto frame = ShownFrame();
    const QRect space = frame->Workspace()->viewport()->rect();
    QList<ProbeForm *> forms;
    for (const char *caption : {"Adressen", "Artikel"}) {
        auto *form = new ProbeForm(frame.get(), QString::fromLatin1(caption));
        form->setGeometry(333, 203, 870, 640); // the stored bounds
        form->show();
        forms << form;
    }
    for (ProbeForm *form : forms) {
        // The workspace picks the size as well as the place, so the 870 x 640 set before the show
        // is gone.
        EXPECT_NE(form->size(), QSize(870, 640));
        EXPECT_TRUE(space.contains(form->geometry())) << form->windowTitle().toStdString();
    }
    const QPoint step = forms[1]->pos() - forms[0]->pos();
    EXPECT_GT(step.x(), 0);
    // The offset itself is left open, as it may depend on the style; it just has to be equal in
    // both directions.
    EXPECT_EQ(step.x(), step.y());
    EXPECT_EQ(forms[0]->size(), forms[1]->size());
}

TEST(Form, FocusGoesToTheFirstTabStopThenBackToTheLastFocusedControl)
{
    auto frame = ShownFrame();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    auto *a = new EditForm(frame.get(), QStringLiteral("Artikel"));
    a->show();
    EXPECT_TRUE(a->first->hasFocus()) << "label and disabled edit are passed over";

    QTest::mouseClick(a->second, Qt::LeftButton);
    ASSERT_TRUE(a->second->hasFocus());

    // Another form, whose tab order puts its second edit first.
    auto *b = new EditForm(frame.get(), QStringLiteral("Fartikeldetail"));
    // With the order turned round, the second edit is the first tab stop although it was created
    // later, so focus must follow the tab order and not the order of creation.
    QWidget::setTabOrder(b->second, b->first);
    b->show();
    EXPECT_EQ(frame->Workspace()->activeSubWindow(), b);
    EXPECT_TRUE(b->second->hasFocus());

    // Switching by code sends no click to a control, so the focus can come back only from what the
    // form remembered.
    frame->Workspace()->setActiveSubWindow(a);
    EXPECT_TRUE(a->second->hasFocus()) << "back to the control that had it";
    frame->Workspace()->setActiveSubWindow(b);
    EXPECT_TRUE(b->second->hasFocus());
}

TEST(Form, ControlBoundsScaleByTheFontsTextHeight)
{
    auto frame = ShownFrame();
    auto *form = new EditForm(frame.get(), QStringLiteral("Artikel"));
    for (int pixels : {10, 20, 30}) {
        QFont font = form->font();
        font.setPixelSize(pixels);
        form->setFont(font);
        const int height = QFontMetrics(form->font()).height();
        // 13 design units equal one text height, so Place with 13, 26, 39, 13 gives one, two,
        // three and one heights; with a height of 20 that is 20, 40, 60, 20.
        EXPECT_EQ(form->Scaled(13), height);
        EXPECT_EQ(form->Scaled(130), 10 * height);
        EXPECT_EQ(form->Scaled(0), 0);
        form->Place(form->first, 13, 26, 39, 13);
        EXPECT_EQ(form->first->geometry(), QRect(height, 2 * height, 3 * height, height));
    }
}

TEST(Form, ClosingMinimisesAndNeverHides)
{
    auto frame = ShownFrame();
    auto *form = new ProbeForm(frame.get(), QStringLiteral("Adressen"));
    form->show();
    // close returns false because the close event is not accepted. A minimised form still counts
    // as visible, so both states are checked.
    EXPECT_FALSE(form->close()) << "the close is refused: the form is minimised instead";
    EXPECT_TRUE(form->isMinimized());
    EXPECT_TRUE(form->isVisible());
    form->showNormal();
    EXPECT_FALSE(form->isMinimized());
}

TEST(Form, SystemMenuAndKeysAreTheChildWindowsOwn)
{
    auto frame = ShownFrame();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    auto *form = new EditForm(frame.get(), QStringLiteral("Artikel"));
    form->show();
    QStringList entries;
    // Text and shortcut are joined by a tab, so an entry without a shortcut ends in a bare tab;
    // Ctrl+F4 is the one shortcut expected.
    for (QAction *a : form->systemMenu()->actions())
        if (!a->isSeparator())
            entries << a->text() + u'\t' + a->shortcut().toString();
    EXPECT_EQ(entries.join(u'|').toStdString(),
              "Wieder&herstellen\t|Ver&schieben\t|&Größe\t|M&inimieren\t|Ma&ximieren\t|Schl&ießen\tCtrl+F4")
        << "Qt's own texts, without its stay-on-top";

    // Sent first, while the form is still open, so that a minimised form afterwards can be put
    // down to Ctrl+F4.
    QTest::keyClick(form->first, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(form->isMinimized()) << "Ctrl+W is no key of the child";
    QTest::keyClick(form->first, Qt::Key_F4, Qt::ControlModifier);
    EXPECT_TRUE(form->isMinimized());
}
