/*
 * Builds a fresh SQLite file for each test, opens the data module on it and shows the main frame
 * with its child windows, then takes everything down in reverse. Set-up fills both the fixture's
 * members and the global pointers, and the order matters: file, data, frame, children. The
 * remaining methods send keys to the focused widget, read values back from the file, and answer
 * message boxes.
 */
#include "tests/windows/WindowFixture.h"

#include "demo/DemoDatabase.h"
#include "tests/support/SqliteFile.h"

#include <QTest>

namespace {

// Returns the statements in running order: tables and view first, then 124 addresses and 33
// articles.
QStringList FixtureSql()
{
    // The check on Na3 accepts null but refuses 'ungültig', so writing that value fails in the
    // database.
    QStringList sql{
        QStringLiteral("create table tbl_Kunden_Adressen (AdrNr bigint not null primary key, Na2 nvarchar(150),"
                       " Na3 nvarchar(150) check (Na3 is null or Na3 <> 'ungültig'), StdReKz nvarchar(50),"
                       " LiefBed ntext, LandKennz nvarchar(150), Str nvarchar(150), PLZ nvarchar(150),"
                       " Ort nvarchar(150))"),
        QStringLiteral("create view V_Alle_Kunden_Adressen_MUV as select AdrNr, Na2, Na3, StdReKz, LiefBed,"
                       " LandKennz, Str, PLZ, Ort from tbl_Kunden_Adressen"),
        QStringLiteral("create table tbl_Artikel_Extrakt (ArtNr nvarchar(20) not null primary key,"
                       " KuBez1 nvarchar(80), SuchBeg ntext, EKMitt decimal(18,4), VK0PreisNt decimal(18,2))"),
    };
    // The first arg fills every %1, so the number appears in key, street and town. For 1001 the
    // street is 'Hauptstraße 1001' and PLZ is 11001.
    auto address = [&sql](int nr, const QString &name) {
        sql << QStringLiteral("insert into tbl_Kunden_Adressen values (%1, '%2', null, 'R', null, 'D',"
                              " 'Hauptstraße %1', '%3', 'Ort %1')")
                   .arg(nr)
                   .arg(name)
                   .arg(10000 + nr);
    };
    // Zero padding makes text order match number order: "Kunde 002" sorts before "Kunde 010".
    for (int i = 1; i <= 60; ++i)
        address(1000 + i, QStringLiteral("Kunde %1").arg(i, 3, 10, QChar(u'0')));
    address(2001, QStringLiteral("Meier"));
    address(2002, QStringLiteral("Müller"));
    address(2003, QStringLiteral("Münch"));
    address(2004, QStringLiteral("Nagel"));
    for (int i = 1; i <= 60; ++i)
        address(3000 + i, QStringLiteral("Zander %1").arg(i, 3, 10, QChar(u'0')));

    // The quotes belong to the third argument, not the template, so that A0002 can get a real
    // null. For n = 3 the last two values are 4.5 and 6.
    auto article = [&sql](const QString &nr, const QString &name, int n) {
        sql << QStringLiteral("insert into tbl_Artikel_Extrakt values ('%1', '%2', %3, %4, %5)")
                   .arg(nr, name,
                        nr == u"A0002" ? QStringLiteral("null") : QStringLiteral("'Suchbegriff %1'").arg(n))
                   .arg(n * 1.5)
                   .arg(n * 2);
    };
    for (int i = 1; i <= 30; ++i)
        article(QStringLiteral("A%1").arg(i, 4, 10, QChar(u'0')), QStringLiteral("Artikel %1").arg(i, 2, 10, QChar(u'0')), i);
    // The first name is a prefix of the second, so a search for "Schraube" can match both.
    article(QStringLiteral("A0100"), QStringLiteral("Schraube"), 100);
    article(QStringLiteral("A0101"), QStringLiteral("Schraubendreher"), 101);
    article(QStringLiteral("A0102"), QStringLiteral("Zange"), 102);
    return sql;
}

} // namespace

// A failed assertion here skips the test body, but TearDown still runs.
void WindowFixture::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    file_ = dir_.filePath(QStringLiteral("fixture.sqlite"));
    // A non-zero DemoRows() is used for both counts, and Changes() is then not applied. Otherwise
    // the changes follow the inserts and can alter filled tables.
    if (DemoRows())
        createDemoDatabase(file_, DemoRows(), DemoRows());
    else
        makeSqliteFile(file_, FixtureSql() + Changes());
    CreateDataAndFrame();
    CreateWindows();
    frame_->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
}

void WindowFixture::CreateDataAndFrame()
{
    ConnectionSettings settings;
    settings.demo = false;
    settings.catalog = file_;
    data_ = std::make_unique<TData>(nullptr, settings);
    Data = data_.get();
    // The message is kept and set-up goes on, so the frame is created even when opening the data
    // fails.
    try {
        data_->OnCreate(data_.get());
    } catch (const Exception &e) {
        createError_ = e.message();
    }
    frame_ = std::make_unique<TFmain>(nullptr);
    Fmain = frame_.get();
}

// As at start-up: each child is shown when it has been created.
void WindowFixture::CreateWindows()
{
    FAdressen = new TFAdressen(frame_.get());
    FAdressen->show();
    Fartikel = new TFartikel(frame_.get());
    Fartikel->show();
    // If the constructor throws, Fartikeldetail keeps its former value and only detailError_ tells
    // what happened.
    try {
        Fartikeldetail = new TFartikeldetail(frame_.get());
        Fartikeldetail->show();
    } catch (const Exception &e) {
        detailError_ = e.message();
    }
}

void WindowFixture::Key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

// The focus is looked up for each character, as a keystroke may move it to another widget.
void WindowFixture::Type(const QString &text)
{
    for (QChar c : text) {
        QWidget *w = QApplication::focusWidget();
        // For 'ü' (U+00FC) the key is the code of 'Ü' (0xDC), while the text sent stays 'ü'.
        if (c.unicode() < 128)
            QTest::keyClicks(w, QString(c));
        else // QTest knows keys for ASCII only
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
    }
}

// The frame goes before the data, so Data is still valid while the windows are destroyed.
// Resetting an empty pointer does nothing, which covers a set-up that stopped early.
void WindowFixture::TearDown()
{
    frame_.reset();
    FAdressen = nullptr;
    Fartikel = nullptr;
    Fartikeldetail = nullptr;
    Fmain = nullptr;
    data_.reset();
    Data = nullptr;
}

// Queries the database file by its path, not through data_.
QByteArray WindowFixture::Scalar(const QString &sql) const
{
    return scalar(file_, sql);
}

QList<Box> WindowFixture::Boxes(Qt::Key answer, const std::function<void()> &action)
{
    QList<Box> boxes = BoxesAnswered(answer, action);
    // The frame is active again, with the focus where the box left it.
    EXPECT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
    return boxes;
}

// Pending events are processed so that the activation has taken effect before the caller sets a
// focus or sends keys.
void WindowFixture::Activate(QMdiSubWindow *window)
{
    frame_->Workspace()->setActiveSubWindow(window);
    QApplication::processEvents();
}
