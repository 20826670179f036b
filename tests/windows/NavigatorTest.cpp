/*
 * Drives the address window's navigator with synthetic mouse events and compares button states and
 * record numbers with expected values. The tests work on the windows and data set that the base
 * fixture sets up. Two of them run a table of steps in which each step starts from the position
 * and markers the previous one left, so reordering rows changes the expected values. The repeat
 * test replaces the navigator's timer with one it fires by hand, so no real waiting is involved.
 */
#include "tests/windows/WindowFixture.h"

#include "data/FindFirstMatch.h"

#include <QAccessible>
#include <QTest>
#include <QToolButton>
#include <functional>

namespace {

using Btn = TDBNavigator::TNavigateBtn;

// One row of a scenario: act runs first, then enabled and recNo are compared with the state it
// leaves.
struct Step
{
    const char *what;
    std::function<void()> act;
    QString enabled; // first, prior, next, last: "1" enabled, "0" disabled
    // -1 is expected when the data set is closed or has no rows.
    int recNo;
};

class Navigator : public WindowFixture
{
protected:
    TDBNavigator *nav() const { return FAdressen->DBNavigator1; }
    void Click(Btn b) { QTest::mouseClick(nav()->Button(b), Qt::LeftButton); }
    // Builds the string in the order that Step::enabled uses; "0011" therefore means first and
    // prior are off, next and last are on.
    QString Enabled() const
    {
        QString s;
        for (Btn b : {TDBNavigator::nbFirst, TDBNavigator::nbPrior, TDBNavigator::nbNext, TDBNavigator::nbLast})
            s += nav()->Button(b)->isEnabled() ? u'1' : u'0';
        return s;
    }
    // Nothing is reset between steps. The checks are non-fatal, so later steps still run after a
    // mismatch, and the trace names the step that failed.
    void Run(const std::vector<Step> &steps)
    {
        for (const Step &s : steps) {
            SCOPED_TRACE(s.what);
            s.act();
            EXPECT_EQ(Enabled(), s.enabled);
            EXPECT_EQ(data_->N_adressen->RecNo(), s.recNo);
        }
    }
    // Defers the click until the step runs. The button is captured by value because the returned
    // function outlives this call.
    std::function<void()> click(Btn b)
    {
        return [this, b] { Click(b); };
    }
};

// The delete runs after the fixture's inserts, so the tables and the view exist but the address
// table has no rows.
class EmptyNavigator : public Navigator
{
protected:
    QStringList Changes() const override { return {QStringLiteral("delete from tbl_Kunden_Adressen")}; }
};

} // namespace

TEST_F(Navigator, ButtonsFollowTheMarkers)
{
    // Read before the steps start, as the final step closes the data set.
    const int last = data_->N_adressen->RecordCount();
    // Reaching an edge row is not the same as hitting the marker. Prior and then next bring the
    // record back to last with "1111"; only one more next, which cannot move, turns it into
    // "1100". The search shows the same at the top: record 1 with "1111" until prior is clicked.
    Run({
        {"opened on the first row", [] {}, "0011", 1},
        {"next", click(TDBNavigator::nbNext), "1111", 2},
        {"last", click(TDBNavigator::nbLast), "1100", last},
        {"prior", click(TDBNavigator::nbPrior), "1111", last - 1},
        {"next onto the last row", click(TDBNavigator::nbNext), "1111", last},
        {"next at the end sets the marker", click(TDBNavigator::nbNext), "1100", last},
        {"first", click(TDBNavigator::nbFirst), "0011", 1},
        {"a search that lands on the first row",
         [this] { FindFirstMatch(data_->N_adressen, QStringLiteral("Na2"), QStringLiteral("Kunde 001"), true); },
         "1111", 1},
        {"prior there only sets the marker", click(TDBNavigator::nbPrior), "0011", 1},
        {"the data set closed", [this] { data_->N_adressen->Close(); }, "0000", -1},
    });
}

TEST_F(EmptyNavigator, ButtonsFollowTheMarkersOnAnEmptyDataSet)
{
    // With no rows the record number stays -1 and only the markers change. Opening sets just the
    // beginning marker ("0011"); last adds the end marker, giving "0000". Reopening returns to
    // "0011", from where next leaves only the end marker, "1100".
    Run({
        {"opened", [] {}, "0011", -1},
        {"last", click(TDBNavigator::nbLast), "0000", -1},
        {"the data set closed and opened",
         [this] {
             data_->N_adressen->Close();
             data_->N_adressen->Open();
         },
         "0011", -1},
        {"next runs into the end", click(TDBNavigator::nbNext), "1100", -1},
        {"first", click(TDBNavigator::nbFirst), "0000", -1},
    });
}

TEST_F(Navigator, AClickActsOnReleaseOverTheButtonAndLeavesTheFocus)
{
    // The window has to be active before its edit field can hold the application's focus, which is
    // compared after the click.
    Activate(FAdressen);
    FAdressen->suchADR->setFocus();
    QToolButton *next = nav()->Button(TDBNavigator::nbNext);
    QTest::mousePress(next, Qt::LeftButton);
    EXPECT_EQ(data_->N_adressen->RecNo(), 1) << "nothing happens at the press";
    QTest::mouseRelease(next, Qt::LeftButton);
    EXPECT_EQ(data_->N_adressen->RecNo(), 2);
    EXPECT_EQ(QApplication::focusWidget(), FAdressen->suchADR);

    QTest::mousePress(next, Qt::LeftButton);
    QTest::mouseMove(next, QPoint(-5, -5));
    // The position is passed explicitly because QTest otherwise uses the centre of the widget,
    // which would count as a release over the button.
    QTest::mouseRelease(next, Qt::LeftButton, {}, QPoint(-5, -5));
    EXPECT_EQ(data_->N_adressen->RecNo(), 2) << "released beside the button";
}

namespace {

// A repeat timer whose time the test moves: it keeps what it was asked for.
struct TestTimer : TRepeatTimer
{
    // Both pointers refer to variables of the test, which can thus still see the timer's state
    // after handing over its ownership.
    int *askedMs;
    std::function<void()> *pending;
    TestTimer(int *ms, std::function<void()> *fire) : askedMs(ms), pending(fire) {}
    // Nothing fires by itself; a new request replaces the one before.
    void Start(int ms, std::function<void()> fire) override
    {
        *askedMs = ms;
        *pending = std::move(fire);
    }
    // An interval of 0 stands for a stopped timer in the step table.
    void Stop() override
    {
        *askedMs = 0;
        *pending = nullptr;
    }
};

} // namespace

// Held down, previous and next step 400 ms after the press, then every
// 100 ms while the pointer is on the button; off the button the steps pause,
// and the release over it is one step more. First and last never repeat.
TEST_F(Navigator, HoldingPriorOrNextRepeatsAfter400MsThenEvery100Ms)
{
    int askedMs = 0;
    std::function<void()> pending;
    nav()->SetRepeatTimer(std::make_unique<TestTimer>(&askedMs, &pending));
    // The callback is taken out and pending cleared before the call, because the callback may
    // start the timer again and that new request must survive. If it does not, the next elapse
    // fails at the assertion, which leaves only this lambda.
    auto elapse = [&] {
        ASSERT_TRUE(pending) << "no repeat is due";
        const auto fire = std::move(pending);
        pending = nullptr;
        fire();
    };
    QToolButton *next = nav()->Button(TDBNavigator::nbNext);
    QToolButton *prior = nav()->Button(TDBNavigator::nbPrior);
    // Hides the outer Step: here the timer's interval is checked instead of the button states.
    struct Step
    {
        const char *what;
        std::function<void()> act;
        int askedMs; // what the timer is set to afterwards; 0: stopped
        int recNo;
    };
    // Record numbers for next: three repeats go from 1 to 4, the repeat off the button stays at 4,
    // the one after returning gives 5 and the release 6. Off the button the timer keeps being
    // restarted, otherwise the following elapse would find nothing pending.
    const std::vector<Step> steps{
        {"next pressed: no step yet", [&] { QTest::mousePress(next, Qt::LeftButton); }, 400, 1},
        {"400 ms later the first step", elapse, 100, 2},
        {"100 ms later the next", elapse, 100, 3},
        {"and the next", elapse, 100, 4},
        {"the pointer leaves the button", [&] { QTest::mouseMove(next, QPoint(-5, -5)); }, 100, 4},
        {"off the button no step", elapse, 100, 4},
        {"back on the button", [&] { QTest::mouseMove(next, next->rect().center()); }, 100, 4},
        {"steps again", elapse, 100, 5},
        {"released over it: the last step", [&] { QTest::mouseRelease(next, Qt::LeftButton); }, 0, 6},
        {"prior held", [&] { QTest::mousePress(prior, Qt::LeftButton); }, 400, 6},
        {"steps back", elapse, 100, 5},
        {"released beside it: no step",
         [&] {
             QTest::mouseMove(prior, QPoint(-5, -5));
             QTest::mouseRelease(prior, Qt::LeftButton, {}, QPoint(-5, -5));
         },
         0, 5},
        {"first pressed", [&] { QTest::mousePress(nav()->Button(TDBNavigator::nbFirst), Qt::LeftButton); }, 0, 5},
        {"first released: no repeats",
         [&] { QTest::mouseRelease(nav()->Button(TDBNavigator::nbFirst), Qt::LeftButton); }, 0, 1},
        {"last pressed and released", [&] { QTest::mouseClick(nav()->Button(TDBNavigator::nbLast), Qt::LeftButton); },
         0, data_->N_adressen->RecordCount()},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(askedMs, step.askedMs);
        EXPECT_EQ(data_->N_adressen->RecNo(), step.recNo);
    }
}

TEST_F(Navigator, FourFlatButtonsThatNeverTakeTheFocusWithGermanNames)
{
    // Listed in the order of the enum values, since the loop uses i both as index and as button.
    const QStringList names{"Erster Datensatz", "Vorheriger Datensatz", "Nächster Datensatz", "Letzter Datensatz"};
    EXPECT_EQ(nav()->focusPolicy(), Qt::NoFocus);
    // Running sum of the widths: each button must begin exactly where the previous one ends.
    int left = 0;
    for (int i = 0; i < 4; ++i) {
        QToolButton *b = nav()->Button(Btn(i));
        SCOPED_TRACE(names[i].toStdString());
        // 20 × 18 each, scaled with the font; the rounding goes to some.
        EXPECT_LE(std::abs(b->width() - FAdressen->Scaled(20)), 1);
        EXPECT_EQ(b->height(), FAdressen->Scaled(18));
        EXPECT_EQ(b->x(), left) << "in the order first, prior, next, last";
        left += b->width();
        EXPECT_TRUE(b->autoRaise());
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
        EXPECT_TRUE(b->toolTip().isEmpty());
        // With no text in the tool tip, the name is read through the accessibility interface.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(b)->text(QAccessible::Name), names[i]);
    }
    // The widths must add up to the whole navigator, so rounding leaves no gap at the right edge.
    EXPECT_EQ(left, nav()->width());
}
