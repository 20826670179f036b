/*
 * Drives the one application object through whole runs: instances are created, the event loop
 * runs, and the main window's close ends it. Start and Run block until then, so what happens
 * during a run is queued with a zero timer beforehand, and the lines after the call look at what
 * is left. BoxesShownBy gathers the message boxes that come up while its callback works. The
 * globals and the journal are shared between the tests, so a test has to end its run and leave no
 * instance behind for the next one.
 */
#include "app/CreateInstances.h"
#include "app/Main.h"
#include "app/TApplication.h"
#include "data/client/Exception.h"
#include "data/module/Zelmdata.h"
#include "tests/support/SeenBox.h"
#include "windows/ARtikeldetail.h"
#include "windows/Guard.h"
#include "windows/ZelmAdressen.h"
#include "windows/ZelmArtikel.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// The cast is unchecked: the test program has to be built around a TApplication, as a plain
// QApplication would make every use of this undefined.
TApplication &app() { return *static_cast<TApplication *>(qApp); }

// Ends the run the way a user does: Alt+D, B ("&Datei", "&Beenden").
void ChooseBeenden(QWidget *frame)
{
    // Qt matches a mnemonic such as Alt+D against the active window, so a key sent before
    // activation would open no menu.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    QTest::keyClick(frame, Qt::Key_D, Qt::AltModifier);
    // The open menu is a popup of its own and takes the second key itself, which is why B goes to
    // it and not to the frame, and without Alt.
    QWidget *menu = QApplication::activePopupWidget();
    ASSERT_NE(menu, nullptr) << "Alt+D opens \"&Datei\"";
    QTest::keyClick(menu, Qt::Key_B);
}

// A data module and a window that note what they saw while constructing.
struct Probe;
// Declared ahead of the type because the constructor compares this global with its own address.
Probe *ProbeData = nullptr;
QStringList journal;

struct Probe : TDataModule
{
    explicit Probe(QObject *owner) : TDataModule(owner)
    {
        // CreateForm gets the global by name, so it can store the address before the constructor
        // body runs; "set" is noted only if it did.
        journal << QStringLiteral("constructing, global %1").arg(ProbeData == this ? "set" : "not set");
        // The handler is assigned during construction, so its journal entry can come only from a
        // call made by whoever created the module, and it lands after the "constructing" entry.
        OnCreate = [this](QObject *sender) {
            journal << QStringLiteral("OnCreate, sender %1").arg(sender == this ? "self" : "other");
        };
    }
};

struct FailingProbe : TDataModule
{
    // Throws while constructing, so no finished object ever exists; FailsInOnCreate is the
    // counterpart that fails with the object complete.
    explicit FailingProbe(QObject *owner) : TDataModule(owner)
    {
        throw EDatabaseError(QStringLiteral("Der ODBC-Treibermanager fehlt"));
    }
};
FailingProbe *Failing = nullptr;

struct FailsInOnCreate : TDataModule
{
    // Construction succeeds here and just the handler throws, so the instance is there to be kept
    // when the error is shown.
    explicit FailsInOnCreate(QObject *owner) : TDataModule(owner)
    {
        OnCreate = [](QObject *) { throw EDatabaseError(QStringLiteral("QRN_Reports: Anmeldung fehlgeschlagen")); };
    }
};
FailsInOnCreate *FailingInOnCreate = nullptr;

struct ProbeFrame;
// Two globals of one type let a test create a main window and a second window in turn.
ProbeFrame *Frame1 = nullptr;
ProbeFrame *Frame2 = nullptr;
struct ProbeFrame : TFmain
{
    explicit ProbeFrame(QWidget *owner) : TFmain(owner)
    {
        // The owner's object name is read at construction, so a test must name the first window
        // before it creates the second to recognise it here.
        journal << QStringLiteral("window, owner %1").arg(owner ? owner->objectName() : QStringLiteral("none"));
    }
};

} // namespace

TEST(Application, TitleComesFromTheProgramFile)
{
    // This check alone would pass whatever TitleFor returns; the literal below pins the result, so
    // renaming the test program breaks it.
    EXPECT_EQ(app().Title(), TApplication::TitleFor(QCoreApplication::applicationFilePath()));
    EXPECT_EQ(app().Title(), QStringLiteral("Applicationtest"));
}

TEST(Application, TheFiveInstancesInTheirOrderAndTheFrameAsMainWindow)
{
    QStringList destroyed;
    bool checked = false;
    // Queued before Start, so it fires once the loop is running and all five instances exist. A
    // failed ASSERT leaves just this lambda, and the flag checked shows afterwards that it ran at
    // all.
    QTimer::singleShot(0, [&] {
        checked = true;
        ASSERT_TRUE(Data && Fmain && FAdressen && Fartikel && Fartikeldetail);
        const std::vector<QObject *> expected{Data, Fmain, FAdressen, Fartikel, Fartikeldetail};
        EXPECT_EQ(app().Components(), expected);
        EXPECT_EQ(app().MainForm(), Fmain);
        EXPECT_EQ(Data->parent(), &app());
        const auto children = Fmain->Workspace()->subWindowList(QMdiArea::CreationOrder);
        EXPECT_EQ(children, (QList<QMdiSubWindow *>{FAdressen, Fartikel, Fartikeldetail}));
        // Stacking order runs from bottom to top, so matching the creation order means that the
        // last form created lies on top, and it is the active one too.
        const auto stacked = Fmain->Workspace()->subWindowList(QMdiArea::StackingOrder);
        EXPECT_EQ(stacked, (QList<QMdiSubWindow *>{FAdressen, Fartikel, Fartikeldetail}));
        EXPECT_EQ(Fmain->Workspace()->activeSubWindow(), Fartikeldetail);
        EXPECT_TRUE(Fmain->isVisible());
        // The class name is copied now because destroyed is emitted from the QObject destructor,
        // when the metaobject of the derived class is no longer reachable through the object.
        for (QObject *c : expected)
            QObject::connect(c, &QObject::destroyed,
                             [&destroyed, name = QString(c->metaObject()->className())] { destroyed << name; });
        // A child's close minimises it and ends nothing.
        Fartikel->close();
        EXPECT_TRUE(Fmain->isVisible());
        ChooseBeenden(Fmain);
    });
    const auto boxes = BoxesShownBy([&] { EXPECT_EQ(app().Start([] { CreateInstances(app()); }), 0); });
    EXPECT_TRUE(checked);
    EXPECT_TRUE(boxes.isEmpty());
    // Exactly the reverse of the creation order: the data module goes last, so it is still there
    // while the windows that came after it are torn down.
    EXPECT_EQ(destroyed, (QStringList{"TFartikeldetail", "TFartikel", "TFAdressen", "TFmain", "TData"}));
    EXPECT_TRUE(app().Components().empty());
    EXPECT_TRUE(!Data && !Fmain && !FAdressen && !Fartikel && !Fartikeldetail) << "no global outlives its instance";
}

TEST(Application, BeendenWithMinimisedAndMaximisedChildrenEndsAtOnce)
{
    QTimer::singleShot(0, [] {
        // Closing a child minimises it, so the run ends here with one child minimised and another
        // maximised.
        FAdressen->close();
        Fartikel->showMaximized();
        ChooseBeenden(Fmain);
    });
    const auto boxes = BoxesShownBy([] { EXPECT_EQ(app().Start([] { CreateInstances(app()); }), 0); });
    EXPECT_TRUE(boxes.isEmpty()) << "no question";
    EXPECT_TRUE(app().Components().empty());
}

TEST(Application, FrameStaysHiddenUntilTheLoopRuns)
{
    app().CreateForm(Data);
    app().CreateForm(Fmain);
    app().CreateForm(FAdressen);
    EXPECT_FALSE(Fmain->isVisible());
    // isHidden is false once a child has been shown explicitly, even under a hidden parent;
    // isVisible would be false here and prove nothing.
    EXPECT_FALSE(FAdressen->isHidden()); // shown inside the hidden frame
    QTimer::singleShot(0, [] { ChooseBeenden(Fmain); });
    EXPECT_EQ(app().Run(), 0);
}

TEST(Application, GlobalIsSetBeforeConstructionAndOnCreateRunsAfterIt)
{
    // The journal outlives a test, and entries from an earlier one would spoil the exact
    // comparison below.
    journal.clear();
    app().CreateForm(ProbeData);
    app().CreateForm(Frame1);
    // Named between the two creations, so that the second window's entry "window, owner first" can
    // show that the main window became its owner.
    Frame1->setObjectName(QStringLiteral("first"));
    app().CreateForm(Frame2);
    EXPECT_EQ(journal, (QStringList{"constructing, global set", "OnCreate, sender self", "window, owner none",
                                    "window, owner first"}));
    // The data module came first, yet the first window is the main window.
    EXPECT_EQ(app().MainForm(), Frame1);
    QTimer::singleShot(0, [] {
        // The second window goes first: if its close ended the run, Frame1 would not be closed in
        // this handler as the user's last step.
        Frame2->close();
        EXPECT_TRUE(Frame1->isVisible()) << "only the main window ends the run";
        Frame1->close();
    });
    EXPECT_EQ(app().Run(), 0);
}

TEST(Application, FailureInOnCreateIsShownAndStartUpGoesOn)
{
    const auto boxes = BoxesShownBy([&] {
        app().CreateForm(FailingInOnCreate);
        app().CreateForm(Frame1);
    });
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, app().Title());
    // The thrown text has no full stop and the box shows one; a text that already ends in "!"
    // stays as it is, as the error box test below shows.
    EXPECT_EQ(boxes[0].text, QStringLiteral("QRN_Reports: Anmeldung fehlgeschlagen."));
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[0].buttons, QStringList{"OK"});
    // Unlike a failure in the constructor, this one leaves the global set and the instance among
    // the components, and the next form is still created.
    EXPECT_NE(FailingInOnCreate, nullptr);
    EXPECT_EQ(app().Components(), (std::vector<QObject *>{FailingInOnCreate, Frame1}));
    QTimer::singleShot(0, [] { Frame1->close(); });
    EXPECT_EQ(app().Run(), 0);
}

// Exceptions raised in handlers, in the ways a handler is reached: a key
// press on a widget, a click's signal, a timer. Each handler hands what it
// raises to the default exception handler at its own boundary.
class ThrowingEdit : public QLineEdit
{
protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // The throw comes before the base class sees the key, so a failing x is not inserted:
        // typing "abxcd" leaves "abcd".
        Guard([&] {
            if (event->key() == Qt::Key_X)
                throw EDatabaseError(QStringLiteral("N_Artikel: Feld 'EKMitt' ist nur lesbar"));
            QLineEdit::keyPressEvent(event);
        });
    }
};

TEST(Application, ErrorBoxShowsWhatAHandlerRaisesAndTheProgramGoesOn)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Zelm - Daten"));
    auto *edit = new ThrowingEdit;
    auto *button = new QPushButton(QStringLiteral("Weiter"));
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(edit);
    layout->addWidget(button);
    QObject::connect(button, &QPushButton::clicked, Slot([] { throw Exception(QStringLiteral("Kein Datensatz")); }));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->setFocus();

    auto boxes = BoxesShownBy([&] { QTest::keyClicks(edit, QStringLiteral("abxcd")); });
    // Nothing was undone, the keys after the failing one still arrived, and
    // the focus is back where it was.
    EXPECT_EQ(edit->text(), QStringLiteral("abcd"));
    // Focus comes back when the window is activated again after the box closes, which may take
    // some events, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].parentWindow, QStringLiteral("Zelm - Daten")) << "shown over the active window";

    boxes += BoxesShownBy([&] {
        QTest::mouseClick(button, Qt::LeftButton);
        QEventLoop loop;
        QTimer::singleShot(0, Slot([] { throw EDatabaseError(QStringLiteral("Verbindung unterbrochen!")); }));
        QTimer::singleShot(0, Slot([] { throw EAbort(); }));
        // The two zero timers are due before this one, so both handlers have been started when the
        // loop is told to quit.
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    });
    // One box from the x key, one from the click, one from the first timer.
    ASSERT_EQ(boxes.size(), 3) << "the silent EAbort shows nothing";
    EXPECT_EQ(boxes[0].text, QStringLiteral("N_Artikel: Feld 'EKMitt' ist nur lesbar."));
    EXPECT_EQ(boxes[1].text, QStringLiteral("Kein Datensatz."));
    EXPECT_EQ(boxes[2].text, QStringLiteral("Verbindung unterbrochen!"));
    for (const SeenBox &box : boxes) {
        EXPECT_EQ(box.title, app().Title()) << "the application title, not the window's caption";
        EXPECT_EQ(box.icon, QMessageBox::Critical);
        EXPECT_EQ(box.buttons, QStringList{"OK"});
    }

    // Reached past the application's notify(), straight through Qt's own
    // event and signal code: still nothing leaves the handler.
    boxes = BoxesShownBy([&] {
        QKeyEvent x(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        EXPECT_NO_THROW(static_cast<QObject *>(edit)->event(&x));
        EXPECT_NO_THROW(emit button->clicked());
    });
    // The list was assigned anew, not appended to, so 2 stands for the key event and the click
    // signal alone.
    EXPECT_EQ(boxes.size(), 2);
}

TEST(Application, LastChanceReportEndsTheStartWithExitCodeOne)
{
    int windowsShown = 0;
    // Counts top-level windows being shown, leaving out message boxes, since the report itself is
    // one. Installed on the application, it sees the events of all objects in the main thread, and
    // returning false lets each pass on.
    struct ShowCounter : QObject
    {
        int *count;
        explicit ShowCounter(int *c) : count(c) {}
        bool eventFilter(QObject *o, QEvent *e) override
        {
            auto *w = qobject_cast<QWidget *>(o);
            if (e->type() == QEvent::Show && w && w->isWindow() && !qobject_cast<QMessageBox *>(w))
                ++*count;
            return false;
        }
    } counter(&windowsShown);
    app().installEventFilter(&counter);

    // A QPointer clears itself when its object is destroyed, so it tells whether the module is
    // gone without relying on the global.
    QPointer<QObject> first;
    // Starts at a value that neither a good run (0) nor a failed one (1) gives.
    int exitCode = -1;
    const auto boxes = BoxesShownBy([&] {
        // Two instances succeed before the third throws in its constructor. That exception has to
        // leave CreateForm and this callback for Start to report it; were it caught earlier, the
        // ADD_FAILURE line would be reached.
        exitCode = app().Start([&] {
            app().CreateForm(ProbeData);
            first = ProbeData;
            app().CreateForm(Frame1);
            app().CreateForm(Failing);
            ADD_FAILURE() << "creation went on after a failure";
        });
    });
    app().removeEventFilter(&counter);

    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(windowsShown, 0);
    EXPECT_EQ(Failing, nullptr) << "the global is reset when construction fails";
    EXPECT_TRUE(first.isNull()) << "what was created is gone";
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Anwendungsfehler"));
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[0].buttons, QStringList{"OK"});
    // Two hex digits for each byte of a pointer: with 8-byte pointers the address has 16 digits,
    // padded with zeros.
    const QRegularExpression text(QStringLiteral(
        "^Exception EDatabaseError in Modul ApplicationTest bei ([0-9A-F]{%1})\\.\\n"
        "Der ODBC-Treibermanager fehlt\\.\\n$").arg(2 * sizeof(void *)));
    const auto match = text.match(boxes[0].text);
    ASSERT_TRUE(match.hasMatch()) << boxes[0].text.toStdString();
    // An address of zeros would fit the pattern as well, so the value is checked separately.
    EXPECT_NE(match.captured(1).toULongLong(nullptr, 16), 0u);
}

TEST(Application, LastChanceReportForAForeignException)
{
    const auto boxes = BoxesShownBy([&] {
        EXPECT_EQ(app().Start([] { throw std::runtime_error("kaputt"); }), 1);
    });
    ASSERT_EQ(boxes.size(), 1);
    // For an exception that is not of the program's own kind the address is all zeros, 16 of them
    // with 8-byte pointers, while type name and text are still reported.
    EXPECT_EQ(boxes[0].text, QStringLiteral("Exception std::runtime_error in Modul ApplicationTest bei %1.\nkaputt.\n")
                                 .arg(QString(2 * sizeof(void *), u'0')));
}
