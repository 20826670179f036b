/*
 * Tests the edits and the memo of the article detail window together with the article list that
 * shares their dataset. The tests type simulated keys and then compare the control, the dataset's
 * state, the field and the stored row. A typed text goes from the control to the field when the
 * control is left, and from the field to the file when the row is posted, by moving on or by Post.
 * Fixtures derived from Detail override Changes() to supply SQL for rows the usual data lacks.
 */
#include "tests/support/LocaleText.h"
#include "tests/support/SqliteFile.h"
#include "tests/windows/WindowFixture.h"

#include <QAccessible>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace {

// The article detail window's edits and memo, bound to the article list's
// data source; the article list is ordered by short description.
class Detail : public WindowFixture
{
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // A fatal failure here keeps the test body from running, so the tests can use w() without
        // checking it for null.
        ASSERT_TRUE(Fartikeldetail);
        Activate(Fartikeldetail);
    }
    TFartikeldetail *w() const { return Fartikeldetail; }
    TDataSet *ds() const { return data_->N_Artikel; }
    // With the Tab reason a QLineEdit selects its whole text, so whatever is typed next replaces
    // the old value.
    void Focus(QWidget *control) { control->setFocus(Qt::TabFocusReason); }
};

} // namespace

TEST_F(Detail, ShowsTheCurrentArticleAndFollowsEveryMove)
{
    EXPECT_EQ(w()->DBEdit2->text(), QStringLiteral("A0001"));
    EXPECT_EQ(w()->DBMemo1->toPlainText(), QStringLiteral("Suchbegriff 1"));
    EXPECT_EQ(w()->DBEdit3->text(), QStringLiteral("Artikel 01"));
    EXPECT_EQ(w()->DBEdit4->text(), Local("2,00", "2.00"));
    EXPECT_EQ(w()->DBEdit5->text(), Local("1,5000", "1.5000"));
    // alignment() carries the vertical part as well, so only the horizontal bits are compared.
    EXPECT_EQ(w()->DBEdit5->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight) << "numbers to the right";
    EXPECT_EQ(w()->DBEdit2->maxLength(), 20) << "the field's size";

    QTest::mouseClick(Fartikel->DBNavigator1->Button(TDBNavigator::nbLast), Qt::LeftButton);
    EXPECT_EQ(w()->DBEdit3->text(), QStringLiteral("Zange"));
    EXPECT_FALSE(w()->DBNavigator1->Button(TDBNavigator::nbNext)->isEnabled());
    // The search moves the current row from the last one back to Schraube, which has a row after
    // it, so Next becomes enabled again.
    Fartikel->suche->setText(QStringLiteral("Schr"));
    EXPECT_EQ(w()->DBEdit3->text(), QStringLiteral("Schraube"));
    EXPECT_TRUE(w()->DBNavigator1->Button(TDBNavigator::nbNext)->isEnabled());
    EXPECT_EQ(w()->DBMemo1->toPlainText(), QStringLiteral("Suchbegriff 100"));
}

TEST_F(Detail, ReadOnlyUntilAKeyStartsTheEditThatTheListShows)
{
    Focus(w()->DBEdit3);
    EXPECT_TRUE(w()->DBEdit3->isReadOnly());
    // Focus has selected the whole text; End drops the selection, so that the typing appends
    // instead of replacing.
    Key(Qt::Key_End);
    Type(QStringLiteral(" neu"));
    EXPECT_FALSE(w()->DBEdit3->isReadOnly());
    EXPECT_EQ(w()->DBEdit3->text(), QStringLiteral("Artikel 01 neu"));
    EXPECT_EQ(ds()->State(), dsEdit) << "the article list shows its editing mark";
    EXPECT_FALSE(w()->DBEdit2->isReadOnly()) << "all of the row's edits may change now";
    EXPECT_EQ(data_->N_Artikel->FindField(QStringLiteral("KuBez1"))->AsString(), QStringLiteral("Artikel 01"))
        << "the text reaches the field only when the edit is left";
}

TEST_F(Detail, NextInTheArticleListWritesTheEditToTheFile)
{
    Focus(w()->DBEdit3);
    Type(QStringLiteral("Bohrmaschine"));
    // This one click has to take the text through both stages, from control to field and from
    // field to file, before the row changes.
    QTest::mouseClick(Fartikel->DBNavigator1->Button(TDBNavigator::nbNext), Qt::LeftButton);
    EXPECT_EQ(ds()->State(), dsBrowse);
    EXPECT_EQ(Scalar(QStringLiteral("select KuBez1 from tbl_Artikel_Extrakt where ArtNr = 'A0001'")), "Bohrmaschine");
    // The next row is still Artikel 02, although Bohrmaschine would now sort behind the other
    // Artikel names.
    EXPECT_EQ(w()->DBEdit3->text(), QStringLiteral("Artikel 02"));
}

// Another user changes the memo being typed into: moving on in the list
// shows what is stored now and keeps the typed text; moving on again writes
// it knowingly, Esc in the list shows the other user's text.
TEST_F(Detail, AMemoChangedMeanwhileIsNotOverwrittenUnseen)
{
    // The first round ends on the following row, so the second starts with an untouched one and
    // reads its number anew.
    for (const bool again : {true, false}) {
        SCOPED_TRACE(again ? "posted again" : "cancelled");
        const QString nr = w()->DBEdit2->text();
        Focus(w()->DBMemo1);
        Type(QStringLiteral("neu "));
        const QString typed = w()->DBMemo1->toPlainText();
        // Comes after the typing, so that the post finds another text in the file than the one the
        // edit began with.
        runSql(file_, {QStringLiteral("update tbl_Artikel_Extrakt set SuchBeg = 'anders' where ArtNr = '%1'").arg(nr)});
        auto next = [] { QTest::mouseClick(Fartikel->DBNavigator1->Button(TDBNavigator::nbNext), Qt::LeftButton); };
        // The first Next is refused with one box: the row stays current and in edit, and the memo
        // keeps the typed text.
        QList<Box> boxes = Boxes(Qt::Key_Return, next);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("Jetzt in der Datenbank: SuchBeg „anders“")))
            << boxes[0].text.toStdString();
        EXPECT_EQ(ds()->State(), dsEdit);
        EXPECT_EQ(w()->DBEdit2->text(), nr);
        EXPECT_EQ(w()->DBMemo1->toPlainText(), typed);
        const QString stored = QStringLiteral("select SuchBeg from tbl_Artikel_Extrakt where ArtNr = '%1'").arg(nr);
        if (again) {
            // The same click again is taken without a box and replaces the other user's text.
            EXPECT_TRUE(Boxes(Qt::Key_Return, next).isEmpty());
            EXPECT_EQ(Scalar(stored), typed.toUtf8());
            EXPECT_NE(w()->DBEdit2->text(), nr);
        } else {
            // Esc has to reach the list's grid and not the memo, so the window is activated and
            // the grid focused first.
            Activate(Fartikel);
            Fartikel->DBGrid1->setFocus(Qt::MouseFocusReason);
            Key(Qt::Key_Escape);
            EXPECT_EQ(ds()->State(), dsBrowse);
            EXPECT_EQ(w()->DBMemo1->toPlainText(), QStringLiteral("anders"));
            EXPECT_EQ(Scalar(stored), "anders");
        }
    }
}

TEST_F(Detail, CharactersANumberCannotHoldAreRefused)
{
    Focus(w()->DBEdit5);
    // The whole text is selected at this point, so an x that got through would wipe out the
    // number.
    Type(QStringLiteral("x"));
    EXPECT_EQ(w()->DBEdit5->text(), Local("1,5000", "1.5000"));
    EXPECT_EQ(ds()->State(), dsBrowse) << "the refused key starts nothing";
    Type(QStringLiteral("-3,25"));
    EXPECT_EQ(w()->DBEdit5->text(), QStringLiteral("-3,25"));
    // DBEdit5 is the last in the Tab order, so the focus goes round to DBEdit2, and leaving the
    // edit hands its text to the field.
    Key(Qt::Key_Tab);
    EXPECT_EQ(Fartikeldetail->DBEdit2, QApplication::focusWidget());
    EXPECT_EQ(data_->N_Artikel->FindField(QStringLiteral("EKMitt"))->DisplayText(), Local("-3,25", "-3.25"));
}

// Typed into the price's edit, "," and "." both separate the fraction; a
// group separator is refused with a message, never dropped.
TEST_F(Detail, EitherSeparatorTypedIntoAPriceAndNoGroupSeparator)
{
    const struct
    {
        const char *typed, *shown, *stored; // shown and stored after moving away and back
        const char *refusal;                // null: taken
    } cases[] = {
        {"7,50", Local("7,50", "7.50"), "7.5", nullptr},
        {"7.50", Local("7,50", "7.50"), "7.5", nullptr},
        {"7.5", Local("7,50", "7.50"), "7.5", nullptr},
        // Esc puts back what was saved before.
        {"1.234,5", Local("7,50", "7.50"), "7.5",
         "'1.234,5' ist keine gültige Zahl für das Feld 'VK0PreisNt': höchstens ein"
         " Dezimaltrennzeichen (Komma oder Punkt), keine Tausendertrennzeichen."},
    };
    // The cases run in order on the same row: the refused last one expects the 7.5 that those
    // before it saved.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        Focus(w()->DBEdit4);
        Type(QString::fromUtf8(c.typed));
        EXPECT_EQ(w()->DBEdit4->text(), QString::fromUtf8(c.typed)) << "every key taken";
        // In "1.234,5" each key is one a price may contain, so the refusal comes only when Tab has
        // the whole text converted.
        const QList<Box> boxes = Boxes(Qt::Key_Return, [] { Key(Qt::Key_Tab); });
        if (c.refusal) {
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_EQ(boxes[0].text, QString::fromUtf8(c.refusal));
            // Puts the field's value back into the edit, so that the Next click below does not
            // meet the refused text again.
            Focus(w()->DBEdit4);
            Key(Qt::Key_Escape);
        } else {
            EXPECT_TRUE(boxes.isEmpty());
        }
        // Next saves the row and Prior returns to it, so the edit shows the stored value formatted
        // anew: a typed "7.5" comes back with two decimals.
        QTest::mouseClick(w()->DBNavigator1->Button(TDBNavigator::nbNext), Qt::LeftButton);
        QTest::mouseClick(w()->DBNavigator1->Button(TDBNavigator::nbPrior), Qt::LeftButton);
        EXPECT_EQ(w()->DBEdit4->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(Scalar(QStringLiteral("select VK0PreisNt from tbl_Artikel_Extrakt where ArtNr = 'A0001'")), c.stored);
    }
}

TEST_F(Detail, EscPutsTheFieldsValueBackAndTheRowStaysInEdit)
{
    Focus(w()->DBEdit3);
    Type(QStringLiteral("Hammer"));
    Key(Qt::Key_Tab);
    Type(QStringLiteral("Meißel"));
    Key(Qt::Key_Escape);
    EXPECT_EQ(w()->DBEdit4->text(), Local("2,00", "2.00"));
    EXPECT_EQ(w()->DBEdit4->selectedText(), Local("2,00", "2.00"));
    EXPECT_EQ(ds()->State(), dsEdit);
    // Esc acts on the control it is pressed in. Tab had already handed Hammer to its field, so
    // that stays.
    EXPECT_EQ(data_->N_Artikel->FindField(QStringLiteral("KuBez1"))->AsString(), QStringLiteral("Hammer"));
}

TEST_F(Detail, ARefusedTextIsShownAndTheFocusStays)
{
    Focus(w()->DBEdit5);
    // Digits and minus are accepted one by one; "1-2" fails only as a whole, when Tab leaves the
    // edit.
    Type(QStringLiteral("1-2"));
    const QList<Box> boxes = Boxes(Qt::Key_Return, [] { Key(Qt::Key_Tab); });
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, QStringLiteral("'1-2' ist keine gültige Zahl für das Feld 'EKMitt'"));
    EXPECT_EQ(QApplication::focusWidget(), w()->DBEdit5);
    EXPECT_EQ(w()->DBEdit5->text(), QStringLiteral("1-2"));
    // Being selected, the refused text is replaced by the next thing typed.
    EXPECT_EQ(w()->DBEdit5->selectedText(), QStringLiteral("1-2"));
}

TEST_F(Detail, ARefusedTextStopsTheNavigatorUntilItIsPutRight)
{
    Focus(w()->DBEdit5);
    Type(QStringLiteral("1-2"));
    QToolButton *next = Fartikel->DBNavigator1->Button(TDBNavigator::nbNext);
    const QList<Box> boxes = Boxes(Qt::Key_Return, [next] { QTest::mouseClick(next, Qt::LeftButton); });
    ASSERT_EQ(boxes.size(), 1);
    // The text fails on its way to the field, so nothing is posted and the first row stays
    // current.
    EXPECT_EQ(ds()->RecNo(), 1);
    EXPECT_EQ(ds()->State(), dsEdit);
    EXPECT_EQ(w()->DBEdit5->text(), QStringLiteral("1-2"));
    // Esc discards the refused text, after which the same click saves the row and reaches record
    // 2.
    Focus(w()->DBEdit5);
    Key(Qt::Key_Escape);
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(ds()->RecNo(), 2);
    EXPECT_EQ(ds()->State(), dsBrowse);
}

TEST_F(Detail, TheMemoShowsTheWholeTextAndWritesLinesWithCrLf)
{
    Focus(w()->DBMemo1);
    Key(Qt::Key_End, Qt::ControlModifier);
    Key(Qt::Key_Return);
    Type(QStringLiteral("zweite Zeile"));
    EXPECT_EQ(ds()->State(), dsEdit);
    Key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w()->DBEdit3) << "Tab leaves the memo";
    ds()->Post();
    // The memo separates lines with \n and the file with \r\n. The line end is converted on
    // writing and back on reading, so the memo's text below has no \r.
    EXPECT_EQ(Scalar(QStringLiteral("select SuchBeg from tbl_Artikel_Extrakt where ArtNr = 'A0001'")),
              "Suchbegriff 1\r\nzweite Zeile");
    EXPECT_EQ(w()->DBMemo1->toPlainText(), QStringLiteral("Suchbegriff 1\nzweite Zeile"));
    EXPECT_EQ(w()->DBMemo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(w()->DBMemo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
}

TEST_F(Detail, TabCyclesThroughTheFiveFieldsAndTheFirstFocusIsArtNr)
{
    EXPECT_EQ(QApplication::focusWidget(), w()->DBEdit2);
    // Starts behind DBEdit2, which has the focus already, and ends on it, so five Tabs make the
    // full circle.
    const std::vector<QWidget *> order{w()->DBMemo1, w()->DBEdit3, w()->DBEdit4, w()->DBEdit5, w()->DBEdit2};
    for (QWidget *expected : order) {
        Key(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected) << expected->objectName().toStdString();
    }
    EXPECT_EQ(w()->DBEdit2->selectedText(), QStringLiteral("A0001")) << "entered with Tab: all selected";
}

TEST_F(Detail, EveryControlHasItsNameForScreenReaders)
{
    // The expected names are those of the bound fields, as the refusal messages quote them too.
    const std::vector<std::pair<QWidget *, QString>> named{
        {w()->DBEdit2, "ArtNr"}, {w()->DBMemo1, "SuchBeg"}, {w()->DBEdit3, "KuBez1"},
        {w()->DBEdit4, "VK0PreisNt"}, {w()->DBEdit5, "EKMitt"},
    };
    for (const auto &[control, name] : named)
        EXPECT_EQ(QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name), name);
    EXPECT_EQ(w()->Label5->buddy(), w()->DBEdit4);
}

namespace {

// Leaves the table without rows, so there is no current article to edit.
class EmptyArticles : public Detail
{
protected:
    QStringList Changes() const override { return {QStringLiteral("delete from tbl_Artikel_Extrakt")}; }
};

// Gives A0001 a search text one character above the memo's capacity, the shortest that must be
// refused.
class LongSuchBeg : public Detail
{
protected:
    QStringList Changes() const override
    {
        // In SQLite's printf the precision of %c is a repeat count, so this makes a text of
        // Capacity + 1 times x. arg() replaces only the %1.
        return {QStringLiteral("update tbl_Artikel_Extrakt set SuchBeg = printf('%.*c', %1, 'x')"
                               " where ArtNr = 'A0001'")
                    .arg(TDBMemo::Capacity + 1)};
    }
};

// A short description wider than its edit.
class LongKuBez1 : public Detail
{
protected:
    QStringList Changes() const override
    {
        // Both rows get the long text, because the test moves from the first to the second.
        return {QStringLiteral("update tbl_Artikel_Extrakt set KuBez1 = 'Artikel 01 Schraubendreher-Satz mit zwölf"
                               " Bits, Halter und Tasche' where ArtNr in ('A0001', 'A0002')")};
    }
};

} // namespace

// Shown from its start, as the clerk reads it, whichever row it comes with.
TEST_F(LongKuBez1, ALongValueShowsFromItsStartOutsideTheEdit)
{
    QLineEdit *e = w()->DBEdit3;
    // Secures the premise: with a text that fits, position 0 would say nothing about which part is
    // visible.
    ASSERT_GT(e->fontMetrics().horizontalAdvance(e->text()), e->contentsRect().width());
    EXPECT_EQ(e->cursorPosition(), 0);
    QTest::mouseClick(w()->DBNavigator1->Button(TDBNavigator::nbNext), Qt::LeftButton);
    EXPECT_EQ(e->cursorPosition(), 0);
    Focus(e);
    // Puts the caret at the far end, so that the return to 0 can only come from leaving the edit.
    Key(Qt::Key_End);
    Key(Qt::Key_Tab);
    EXPECT_EQ(e->cursorPosition(), 0) << "left, it shows its start again";
}

TEST_F(EmptyArticles, TypingIntoAnEditStartsANewRow)
{
    Focus(w()->DBEdit2);
    Type(QStringLiteral("N1"));
    EXPECT_EQ(ds()->State(), dsInsert);
    // Two Tabs lead from ArtNr over the memo to KuBez1.
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab);
    Type(QStringLiteral("Neu"));
    // Hands Neu to its field; Post is called on the dataset directly and so comes after the edit
    // is left.
    Key(Qt::Key_Tab);
    ds()->Post();
    EXPECT_EQ(Scalar(QStringLiteral("select KuBez1 from tbl_Artikel_Extrakt where ArtNr = 'N1'")), "Neu");
}

TEST_F(LongSuchBeg, ATextBeyondTheMemosCapacityShowsTheMessageAndCannotBeEdited)
{
    EXPECT_EQ(w()->DBMemo1->toPlainText(), QStringLiteral("(Text überschreitet Memo-Kapazität)"));
    Focus(w()->DBMemo1);
    Type(QStringLiteral("a"));
    // The memo holds the message and not the stored text, so an edit begun here would work on the
    // wrong text.
    EXPECT_EQ(ds()->State(), dsBrowse);
    EXPECT_EQ(w()->DBMemo1->toPlainText(), QStringLiteral("(Text überschreitet Memo-Kapazität)"));
}
