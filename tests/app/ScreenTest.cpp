// The built program on Xvfb under openbox, driven with xdotool as a user
// would drive it; the probe inside it tells where things are and where the
// focus is.
#include "ProbedProgram.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QString Text(const QRect &r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

class Screen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(x.display().isEmpty()) << "Xvfb or openbox did not start (scripts/install-deps --test)";
        ASSERT_TRUE(program.Start()) << program.why().toStdString();
    }
    void TearDown() override
    {
        // A look at the screen as the test left it, when asked for.
        if (const QString dir = qEnvironmentVariable("ZELM_SCREENSHOTS"); !dir.isEmpty()) {
            const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
            x.Screenshot(dir + u'/' + QString::fromLatin1(test->name()) + QStringLiteral(".png"));
        }
    }

    // Chooses the child window from the "&Fenster" list by its number.
    void Choose(int number) const { program.Keys({QStringLiteral("alt+f"), QString::number(number)}); }
    bool FocusIs(const QString &path) const
    {
        return ProbedProgram::WaitFor([&] { return program.Focus() == path; }, 3000);
    }
    QString TextOf(const QString &path) const
    {
        return program.Widget(path).value(QStringLiteral("text")).toString();
    }

    XServer x{XServer::WithWindowManager};
    ProbedProgram program{x};
};

} // namespace

// The cell editor stands over the current cell wherever that is: at the
// top, in the middle and at the bottom of the view, and after scrolling
// sideways.
TEST_F(Screen, TheCellEditorOpensOverTheCurrentCellInBothGrids)
{
    struct Case
    {
        const char *what;
        const char *grid;
        QStringList keys; // with the focus in the grid, before F2
    };
    const std::vector<Case> cases{
        {"addresses, top row", "FAdressen/DBGrid1", {}},
        {"addresses, middle row", "FAdressen/DBGrid1", {"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down"}},
        {"addresses, last row at the bottom", "FAdressen/DBGrid1", {"ctrl+End"}},
        {"addresses, last column, scrolled sideways", "FAdressen/DBGrid1", {"End"}},
        {"addresses, second column, scrolled back", "FAdressen/DBGrid1", {"Home", "Right"}},
        {"articles, found by the search", "Fartikel/DBGrid1", {}},
        {"articles, bottom of the view", "Fartikel/DBGrid1", {"Next"}},
        {"articles, last column", "Fartikel/DBGrid1", {"End"}},
    };
    Choose(1);
    ASSERT_TRUE(FocusIs(QStringLiteral("FAdressen/DBGrid1")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString grid = QString::fromLatin1(c.grid);
        if (c.what == std::string("articles, found by the search")) {
            Choose(2);
            ASSERT_TRUE(FocusIs(QStringLiteral("Fartikel/Panel1/suche")));
            program.Type(QStringLiteral("Sch"));
            program.Keys({QStringLiteral("Tab"), QStringLiteral("Tab")});
            ASSERT_TRUE(FocusIs(grid));
        }
        program.Keys(c.keys);
        program.Keys({QStringLiteral("F2")});
        ASSERT_TRUE(FocusIs(grid + QStringLiteral("/InplaceEditor")));
        const QJsonObject state = program.State();
        const QJsonObject view = ProbedProgram::Widget(state, grid);
        const QRect cell = ProbedProgram::Rect(view, "cell");
        const QRect editor = ProbedProgram::Rect(ProbedProgram::Widget(state, grid + QStringLiteral("/InplaceEditor")));
        EXPECT_TRUE(ProbedProgram::Rect(view, "viewport").contains(cell.center())) << Text(cell).toStdString();
        EXPECT_EQ(editor, cell.adjusted(0, 0, -1, -1)) << Text(editor).toStdString() << " over " << Text(cell).toStdString();
        program.Keys({QStringLiteral("Escape")});
    }
}

// Restored from the window list, a minimised child has the focus where it
// was before; a navigator click leaves the focus where it is, also as the
// first click after the child was chosen from the list.
TEST_F(Screen, TheFocusStaysWithTheControlThroughRestoringAndNavigatorClicks)
{
    struct Case
    {
        const char *what;
        int number;           // in the window list
        QStringList keys;     // after choosing it, to put the focus somewhere
        const char *focus;    // where the focus then is and stays
        const char *navigator;
    };
    const std::vector<Case> cases{
        {"addresses", 1, {}, "FAdressen/DBGrid1", "FAdressen/Panel1/DBNavigator1"},
        {"articles", 2, {"Tab"}, "Fartikel/Panel1/kubez", "Fartikel/Panel1/DBNavigator1"},
        {"detail", 3, {"Tab", "Tab", "Tab"}, "Fartikeldetail/DBEdit4", "Fartikeldetail/Panel1/DBNavigator1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString focus = QString::fromLatin1(c.focus);
        const int other = c.number % 3 + 1;
        Choose(c.number);
        program.Keys(c.keys);
        ASSERT_TRUE(FocusIs(focus)) << program.Focus().toStdString();

        program.Keys({QStringLiteral("ctrl+F4")});
        const QString form = focus.section(u'/', 0, 0);
        ASSERT_TRUE(ProbedProgram::WaitFor([&] { return program.Widget(form)[QStringLiteral("minimized")].toBool(); }));
        Choose(other);
        Choose(c.number);
        EXPECT_TRUE(FocusIs(focus)) << "restored from the window list: " << program.Focus().toStdString();

        Choose(other);
        Choose(c.number);
        ASSERT_TRUE(FocusIs(focus));
        const QRect navigator = program.Rect(QString::fromLatin1(c.navigator));
        const QPoint next(navigator.left() + navigator.width() * 5 / 8, navigator.center().y());
        for (int click = 1; click <= 2; ++click) {
            program.Click(next);
            EXPECT_TRUE(FocusIs(focus)) << "after navigator click " << click << ": " << program.Focus().toStdString();
        }
    }
}
