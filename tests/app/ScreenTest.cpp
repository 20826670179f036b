// The built program on Xvfb under openbox, driven with xdotool as a user
// would drive it; the probe inside it tells where things are and where the
// focus is.
#include "tests/support/ProbedProgram.h"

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
    explicit Screen(const QProcessEnvironment &extra = {}) : program_(x_, extra) {}
    void SetUp() override
    {
        ASSERT_FALSE(x_.display().isEmpty()) << "Xvfb or openbox did not start (scripts/install-deps --test)";
        ASSERT_TRUE(program_.Start()) << program_.why().toStdString();
    }
    void TearDown() override
    {
        // A look at the screen as the test left it, when asked for.
        if (const QString dir = qEnvironmentVariable("ZELM_SCREENSHOTS"); !dir.isEmpty()) {
            const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
            x_.Screenshot(dir + u'/' + QString::fromLatin1(test->name()) + QStringLiteral(".png"));
        }
    }

    // Chooses the child window from the "&Fenster" list by its number.
    void Choose(int number) const { program_.Keys({QStringLiteral("alt+f"), QString::number(number)}); }
    bool FocusIs(const QString &path) const
    {
        return ProbedProgram::WaitFor([&] { return program_.Focus() == path; }, 3000);
    }
    QString TextOf(const QString &path) const { return program_.Widget(path).value(QStringLiteral("text")).toString(); }

    XServer x_{XServer::WithWindowManager};
    ProbedProgram program_;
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
            program_.Type(QStringLiteral("Sch"));
            program_.Keys({QStringLiteral("Tab"), QStringLiteral("Tab")});
            ASSERT_TRUE(FocusIs(grid));
        }
        program_.Keys(c.keys);
        program_.Keys({QStringLiteral("F2")});
        ASSERT_TRUE(FocusIs(grid + QStringLiteral("/InplaceEditor")));
        const QJsonObject state = program_.State();
        const QJsonObject view = ProbedProgram::Widget(state, grid);
        const QRect cell = ProbedProgram::Rect(view, "cell");
        const QRect editor = ProbedProgram::Rect(ProbedProgram::Widget(state, grid + QStringLiteral("/InplaceEditor")));
        EXPECT_TRUE(ProbedProgram::Rect(view, "viewport").contains(cell.center())) << Text(cell).toStdString();
        EXPECT_EQ(editor, cell.adjusted(0, 0, -1, -1)) << Text(editor).toStdString() << " over " << Text(cell).toStdString();
        program_.Keys({QStringLiteral("Escape")});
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
        program_.Keys(c.keys);
        ASSERT_TRUE(FocusIs(focus)) << program_.Focus().toStdString();

        program_.Keys({QStringLiteral("ctrl+F4")});
        const QString form = focus.section(u'/', 0, 0);
        ASSERT_TRUE(
            ProbedProgram::WaitFor([&] { return program_.Widget(form)[QStringLiteral("minimized")].toBool(); }));
        Choose(other);
        Choose(c.number);
        EXPECT_TRUE(FocusIs(focus)) << "restored from the window list: " << program_.Focus().toStdString();

        Choose(other);
        Choose(c.number);
        ASSERT_TRUE(FocusIs(focus));
        const QRect navigator = program_.Rect(QString::fromLatin1(c.navigator));
        const QPoint next(navigator.left() + navigator.width() * 5 / 8, navigator.center().y());
        for (int click = 1; click <= 2; ++click) {
            program_.Click(next);
            EXPECT_TRUE(FocusIs(focus)) << "after navigator click " << click << ": " << program_.Focus().toStdString();
        }
    }
}

// Started, the detail window stands in the middle of the frame as the
// window manager has framed it.
TEST_F(Screen, TheDetailWindowIsCentredOnTheFramedFrame)
{
    const QJsonObject state = program_.State();
    const QRect client = ProbedProgram::Rect(ProbedProgram::Widget(state, QStringLiteral("Fmain")), "client");
    const QJsonObject detail = ProbedProgram::Widget(state, QStringLiteral("Fartikeldetail"));
    const QRect outer = ProbedProgram::Rect(detail);
    const QJsonArray pos = detail[QStringLiteral("pos")].toArray();
    EXPECT_EQ(QPoint(pos[0].toInt(), pos[1].toInt()),
              QPoint((client.width() - outer.width()) / 2, (client.height() - outer.height()) / 2))
        << "frame client " << Text(client).toStdString();
}

// In the font the desktop gives, no two controls of a window overlap and
// every text has the room it needs, column titles too.
TEST_F(Screen, NoControlsOverlapAndEveryTextFits)
{
    const QJsonArray widgets = program_.State()[QStringLiteral("widgets")].toArray();
    auto parentOf = [](const QString &path) { return path.section(u'/', 0, -2); };
    for (const QJsonValue w : widgets) {
        const QString path = w[QStringLiteral("path")].toString();
        SCOPED_TRACE(path.toStdString());
        const QRect r = ProbedProgram::Rect(w.toObject());
        if (w[QStringLiteral("needs")].isDouble()) {
            EXPECT_LE(w[QStringLiteral("needs")].toInt(), r.width())
                << w[QStringLiteral("text")].toString().toStdString();
        }
        for (const QJsonValue section : w[QStringLiteral("sections")].toArray()) {
            EXPECT_LE(section[QStringLiteral("needs")].toInt(), section[QStringLiteral("width")].toInt())
                << section[QStringLiteral("title")].toString().toStdString();
        }
        if (!path.contains(u'/'))
            continue; // a window
        for (const QJsonValue other : widgets) {
            const QString otherPath = other[QStringLiteral("path")].toString();
            if (otherPath != path && parentOf(otherPath) == parentOf(path)) {
                EXPECT_FALSE(r.intersects(ProbedProgram::Rect(other.toObject())))
                    << "overlaps " << otherPath.toStdString();
            }
        }
    }
}

// A click into a control of a child that is not active activates the child
// with the focus in that control; in a grid the click lands on its cell.
TEST_F(Screen, AClickIntoAnInactiveWindowFocusesWhatWasClicked)
{
    program_.Keys({QStringLiteral("alt+f"), QStringLiteral("n")}); // side by side
    Choose(2);
    ASSERT_TRUE(FocusIs(QStringLiteral("Fartikel/Panel1/suche")));
    program_.Type(QStringLiteral("Sch"));

    program_.Click(program_.Rect(QStringLiteral("Fartikeldetail/DBEdit4")).center());
    EXPECT_TRUE(FocusIs(QStringLiteral("Fartikeldetail/DBEdit4"))) << program_.Focus().toStdString();
    EXPECT_TRUE(program_.Widget(QStringLiteral("Fartikeldetail"))[QStringLiteral("active")].toBool());

    const QJsonObject grid = program_.Widget(QStringLiteral("Fartikel/DBGrid1"));
    const QRect cell = ProbedProgram::Rect(grid, "cell");
    const QPoint below = cell.center() + QPoint(cell.width(), 2 * (cell.height() + 1));
    program_.Click(below);
    EXPECT_TRUE(FocusIs(QStringLiteral("Fartikel/DBGrid1"))) << program_.Focus().toStdString();
    EXPECT_TRUE(ProbedProgram::Rect(program_.Widget(QStringLiteral("Fartikel/DBGrid1")), "cell").contains(below))
        << "the clicked cell is the current one";
}

// Insert, then a click on another row: the untouched new row goes, and the
// row that was under the pointer becomes the current one.
TEST_F(Screen, AClickAfterAnUntouchedNewRowLandsOnTheRowClicked)
{
    struct Case
    {
        const char *what;
        QStringList toRow;  // from the first row, with the focus in the grid
        QStringList newRow; // how the new row comes
        int rowsBelow;      // where the click goes, from the new row
    };
    const std::vector<Case> cases{
        {"inserted, a row below clicked", {"Down", "Down"}, {"Insert"}, 3},
        {"inserted, a row above clicked", {"Down", "Down", "Down"}, {"Insert"}, -2},
        {"appended at the end, a row above clicked", {"ctrl+End"}, {"Down"}, -2},
    };
    Choose(2);
    ASSERT_TRUE(FocusIs(QStringLiteral("Fartikel/Panel1/suche")));
    program_.Keys({QStringLiteral("Tab"), QStringLiteral("Tab")});
    ASSERT_TRUE(FocusIs(QStringLiteral("Fartikel/DBGrid1")));
    const QString artNr = QStringLiteral("Fartikeldetail/DBEdit2");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        program_.Keys({QStringLiteral("ctrl+Home")});
        program_.Keys(c.toRow);
        // The article that the click is to reach, seen in the detail window.
        const int steps = c.newRow.first() == u"Insert" ? c.rowsBelow - (c.rowsBelow > 0 ? 1 : 0) : c.rowsBelow + 1;
        const QString key = steps > 0 ? QStringLiteral("Down") : QStringLiteral("Up");
        const QString back = steps > 0 ? QStringLiteral("Up") : QStringLiteral("Down");
        for (int i = 0; i < std::abs(steps); ++i)
            program_.Keys({key});
        const QString expected = TextOf(artNr);
        for (int i = 0; i < std::abs(steps); ++i)
            program_.Keys({back});

        program_.Keys(c.newRow);
        ASSERT_TRUE(ProbedProgram::WaitFor([&] { return TextOf(artNr).isEmpty(); })) << "a new row";
        const QRect cell = ProbedProgram::Rect(program_.Widget(QStringLiteral("Fartikel/DBGrid1")), "cell");
        program_.Click(cell.center() + QPoint(0, c.rowsBelow * (cell.height() + 1)));
        EXPECT_TRUE(ProbedProgram::WaitFor([&] { return TextOf(artNr) == expected; }))
            << "expected " << expected.toStdString() << ", got " << TextOf(artNr).toStdString();
    }
}

namespace {

class ScaledScreen : public Screen
{
protected:
    ScaledScreen() : Screen(Scaled()) {}
    static QProcessEnvironment Scaled()
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
        return env;
    }
};

} // namespace

// At twice the scale the designed frame is larger than the screen: it is
// placed within it.
TEST_F(ScaledScreen, TheFrameLiesWithinTheScreen)
{
    const QRect frame = x_.FramedGeometry(program_.frame());
    ASSERT_TRUE(frame.isValid());
    EXPECT_TRUE(QRect(0, 0, 1280, 1024).contains(frame)) << Text(frame).toStdString();
}
