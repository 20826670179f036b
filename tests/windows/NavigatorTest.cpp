#include "WindowFixture.h"

#include "FindFirstMatch.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QTest>
#include <QToolButton>
#include <functional>

namespace {

using Btn = TDBNavigator::TNavigateBtn;

struct Step
{
    const char *what;
    std::function<void()> act;
    QString enabled; // first, prior, next, last: "1" enabled, "0" disabled
    int recNo;
};

class Navigator : public WindowFixture
{
protected:
    TDBNavigator *nav() const { return FAdressen->DBNavigator1; }
    void Click(Btn b) { QTest::mouseClick(nav()->Button(b), Qt::LeftButton); }
    QString Enabled() const
    {
        QString s;
        for (Btn b : {TDBNavigator::nbFirst, TDBNavigator::nbPrior, TDBNavigator::nbNext, TDBNavigator::nbLast})
            s += nav()->Button(b)->isEnabled() ? u'1' : u'0';
        return s;
    }
    void Run(const std::vector<Step> &steps)
    {
        for (const Step &s : steps) {
            SCOPED_TRACE(s.what);
            s.act();
            EXPECT_EQ(Enabled(), s.enabled);
            EXPECT_EQ(data->N_adressen->RecNo(), s.recNo);
        }
    }
    std::function<void()> click(Btn b)
    {
        return [this, b] { Click(b); };
    }
};

class EmptyNavigator : public Navigator
{
protected:
    QStringList Changes() const override { return {QStringLiteral("delete from tbl_Kunden_Adressen")}; }
};

} // namespace

TEST_F(Navigator, ButtonsFollowTheMarkers)
{
    const int last = data->N_adressen->RecordCount();
    Run({
        {"opened on the first row", [] {}, "0011", 1},
        {"next", click(TDBNavigator::nbNext), "1111", 2},
        {"last", click(TDBNavigator::nbLast), "1100", last},
        {"prior", click(TDBNavigator::nbPrior), "1111", last - 1},
        {"next onto the last row", click(TDBNavigator::nbNext), "1111", last},
        {"next at the end sets the marker", click(TDBNavigator::nbNext), "1100", last},
        {"first", click(TDBNavigator::nbFirst), "0011", 1},
        {"a search that lands on the first row", [this] {
             FindFirstMatch(data->N_adressen, QStringLiteral("Na2"), QStringLiteral("Kunde 001"), true);
         }, "1111", 1},
        {"prior there only sets the marker", click(TDBNavigator::nbPrior), "0011", 1},
        {"the data set closed", [this] { data->N_adressen->Close(); }, "0000", -1},
    });
}

TEST_F(EmptyNavigator, ButtonsFollowTheMarkersOnAnEmptyDataSet)
{
    Run({
        {"opened", [] {}, "0011", -1},
        {"last", click(TDBNavigator::nbLast), "0000", -1},
        {"the data set closed and opened", [this] {
             data->N_adressen->Close();
             data->N_adressen->Open();
         }, "0011", -1},
        {"next runs into the end", click(TDBNavigator::nbNext), "1100", -1},
        {"first", click(TDBNavigator::nbFirst), "0000", -1},
    });
}

TEST_F(Navigator, AClickActsOnReleaseOverTheButtonAndLeavesTheFocus)
{
    Activate(FAdressen);
    FAdressen->suchADR->setFocus();
    QToolButton *next = nav()->Button(TDBNavigator::nbNext);
    QTest::mousePress(next, Qt::LeftButton);
    EXPECT_EQ(data->N_adressen->RecNo(), 1) << "nothing happens at the press";
    QTest::mouseRelease(next, Qt::LeftButton);
    EXPECT_EQ(data->N_adressen->RecNo(), 2);
    EXPECT_EQ(QApplication::focusWidget(), FAdressen->suchADR);

    QTest::mousePress(next, Qt::LeftButton);
    QTest::mouseMove(next, QPoint(-5, -5));
    QTest::mouseRelease(next, Qt::LeftButton, {}, QPoint(-5, -5));
    EXPECT_EQ(data->N_adressen->RecNo(), 2) << "released beside the button";
}

// Held down, the button steps 400 ms after the press, then every 100 ms;
// off the button it pauses, and it steps once more when released over it.
// Timers may fire up to 5% early; only lower bounds of time are certain.
TEST_F(Navigator, HoldingNextRepeats)
{
    QToolButton *next = nav()->Button(TDBNavigator::nbNext);
    QElapsedTimer clock;
    std::vector<qint64> steps;
    QObject::connect(data->Adressen1, &TDataSource::RecordMoved, [&] { steps.push_back(clock.elapsed()); });

    clock.start();
    QTest::mousePress(next, Qt::LeftButton);
    QTest::qWait(350);
    EXPECT_TRUE(steps.empty()) << "no step before the delay";
    QTest::qWait(400);
    const qint64 held = clock.elapsed();
    ASSERT_GE(steps.size(), 2u);
    EXPECT_GE(steps[0], 380);
    for (size_t i = 1; i < steps.size(); ++i)
        EXPECT_GE(steps[i] - steps[i - 1], 95) << "step " << i;
    EXPECT_LE(qint64(steps.size()), 1 + (held - 380) / 95);

    QTest::mouseMove(next, QPoint(-5, -5));
    const size_t beforeAway = steps.size();
    QTest::qWait(300);
    EXPECT_EQ(steps.size(), beforeAway) << "off the button the repeats pause";

    QTest::mouseMove(next, next->rect().center());
    QTest::mouseRelease(next, Qt::LeftButton);
    EXPECT_EQ(steps.size(), beforeAway + 1) << "the final step on release";
    EXPECT_EQ(data->N_adressen->RecNo(), int(steps.size()) + 1);
}

TEST_F(Navigator, FirstAndLastDoNotRepeat)
{
    for (Btn b : {TDBNavigator::nbFirst, TDBNavigator::nbLast})
        EXPECT_FALSE(nav()->Button(b)->autoRepeat());
    for (Btn b : {TDBNavigator::nbPrior, TDBNavigator::nbNext})
        EXPECT_TRUE(nav()->Button(b)->autoRepeat());
}

TEST_F(Navigator, FourFlatButtonsThatNeverTakeTheFocusWithGermanNames)
{
    const QStringList names{"Erster Datensatz", "Vorheriger Datensatz", "Nächster Datensatz", "Letzter Datensatz"};
    EXPECT_EQ(nav()->focusPolicy(), Qt::NoFocus);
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
        EXPECT_EQ(QAccessible::queryAccessibleInterface(b)->text(QAccessible::Name), names[i]);
    }
    EXPECT_EQ(left, nav()->width());
}
