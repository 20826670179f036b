/*
 * Starts the application twice on a small SQLite database, once with rows that are quick to read
 * and once with slow ones, and checks when the progress window appears. A journal, installed as an
 * event filter on the application, notes the windows at the moment they show, so its entries stand
 * in the order in which they came up. The database reaches the program through a settings file
 * named in ZELMDATEN_INI. Closing the main window ends each run, so the next case can start.
 */
#include "app/CreateInstances.h"
#include "app/Main.h"
#include "app/TApplication.h"
#include "data/module/Zelmdata.h"
#include "tests/support/SeenBox.h"
#include "tests/support/SqliteFile.h"
#include "windows/TForm.h"

#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The cast is not checked: the application object of the test program has to be a TApplication.
TApplication &app() { return *static_cast<TApplication *>(qApp); }

// Notes, as windows are shown at start-up, what the progress window showed
// and whether it was still there.
class StartJournal : public QObject
{
public:
    QStringList shown;
    QStringList rowTexts; // the rows read, as they were painted
    bool waitCursor = false;

protected:
    // As a filter on the application it sees events of other objects too, and it returns false on
    // each path so that they still reach their receivers.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(object);
        if (!widget)
            return false;
        if (event->type() == QEvent::Show && widget->objectName() == u"ReadProgress") {
            QStringList texts;
            for (const QLabel *label : widget->findChildren<QLabel *>())
                texts << label->text();
            // In the noted text -1 stands for a missing bar. A range of 0..0 is Qt's busy
            // indicator, for work whose length is not known.
            const QProgressBar *bar = widget->findChild<QProgressBar *>();
            shown << QStringLiteral("progress \"%1\": %2, bar %3..%4")
                         .arg(widget->windowTitle(), texts.first())
                         .arg(bar ? bar->minimum() : -1)
                         .arg(bar ? bar->maximum() : -1);
            waitCursor = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        } else if (event->type() == QEvent::Show && (qobject_cast<TForm *>(widget) || widget == Fmain)) {
            shown << QStringLiteral("%1, progress window %2")
                         .arg(widget == Fmain ? QStringLiteral("Fmain") : widget->objectName(),
                              app().Progress().Window() ? "there" : "gone");
        } else if (event->type() == QEvent::Paint && widget->parentWidget()
                   && widget->parentWidget()->objectName() == u"ReadProgress") {
            // A label can be painted several times with the same text, so a text is noted only
            // when it differs from the last one. Two entries thus prove that the count moved on
            // and was painted while the read was running.
            if (auto *label = qobject_cast<QLabel *>(widget); label && label->text().endsWith(u"gelesen")
                && (rowTexts.isEmpty() || rowTexts.last() != label->text()))
                rowTexts << label->text();
        }
        return false;
    }
};

} // namespace

// The lists are read before any window exists; a read that takes its time
// shows the progress window, which is gone before the first window shows.
TEST(ReadProgressWindow, ShowsASlowOpenAtStartUpAndIsGoneBeforeTheFirstWindow)
{
    struct Case
    {
        const char *name;
        int turnsPerRow; // what reading one address costs
        QStringList progressShown;
    };
    const Case cases[] = {
        {"quick", 1, {}},
        {"slow", 40000, {QStringLiteral("progress \"Readprogresswindowtest\": Adressen werden gelesen …, bar 0..0")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("langsam.sqlite"));
        // For each row the view counts a recursive series up to K.Turns, which makes the row as
        // slow as wanted. With 100 rows that is 100 turns in the quick case and 100 x 40000 = 4
        // million in the slow one.
        makeSqliteFile(file, {
            QStringLiteral("create table K (AdrNr BIGINT primary key, Na2 NVARCHAR(150), Na3 NVARCHAR(150),"
                           " StdReKz NVARCHAR(50), LiefBed NTEXT, LandKennz NVARCHAR(150), Str NVARCHAR(150),"
                           " PLZ NVARCHAR(150), Ort NVARCHAR(150), Turns INTEGER)"),
            QStringLiteral("create index K_Na2 on K (Na2)"),
            QStringLiteral("with recursive g(i) as (select 1 union all select i + 1 from g where i < 100)"
                           " insert into K (AdrNr, Na2, Turns) select i, 'Kunde ' || (1000 + i), %1 from g")
                .arg(c.turnsPerRow),
            // Each row costs its turns of a loop.
            QStringLiteral("create view V_Alle_Kunden_Adressen_MUV as select K.*, (with recursive n(i) as"
                           " (select 1 union all select i + 1 from n where i < K.Turns) select count(*) from n)"
                           " as Langsam from K"),
            QStringLiteral("create table tbl_Artikel_Extrakt (ArtNr NVARCHAR(20) primary key, KuBez1 NVARCHAR(80),"
                           " SuchBeg NTEXT, EKMitt DECIMAL(18, 4), VK0PreisNt DECIMAL(18, 2))"),
        });
        const QString ini = dir.filePath(QStringLiteral("ZelmDaten.ini"));
        QFile settings(ini);
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(QStringLiteral("[Verbindung]\nClient=SQLite\nKatalog=%1\n").arg(file).toUtf8());
        // The content has to be on disk before Start reads the file.
        settings.close();
        qputenv("ZELMDATEN_INI", QFile::encodeName(ini));

        StartJournal journal;
        app().installEventFilter(&journal);
        qint64 rowsOpened = -1;
        const auto boxes = BoxesShownBy([&] {
            EXPECT_EQ(app().Start([&] {
                CreateInstances(app());
                rowsOpened = Data->N_adressen->RecordCount();
                // The close waits for an event loop, so the function given to Start is finished
                // first.
                QTimer::singleShot(0, [] { Fmain->close(); });
            }),
                      0);
        });
        app().removeEventFilter(&journal);
        qunsetenv("ZELMDATEN_INI");

        EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0).text.toStdString();
        EXPECT_EQ(rowsOpened, 100);
        const QStringList windows = {QStringLiteral("FAdressen, progress window gone"),
                                     QStringLiteral("Fartikel, progress window gone"),
                                     QStringLiteral("Fartikeldetail, progress window gone"),
                                     QStringLiteral("Fmain, progress window gone")};
        // Comparing the whole list checks the order as well: the progress window comes before the
        // first form in the slow case and not at all in the quick one.
        EXPECT_EQ(journal.shown, c.progressShown + windows);
        if (!c.progressShown.isEmpty()) {
            EXPECT_TRUE(journal.waitCursor);
            EXPECT_GE(journal.rowTexts.size(), 2) << "repainted as rows come in: " << journal.rowTexts.join(u", ").toStdString();
        }
        // A wait cursor that was set has to be taken back, or it would still be there in the next
        // case.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}
