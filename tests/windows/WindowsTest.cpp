/*
 * Drives the article, address and detail windows with key and mouse events and checks the focus,
 * the current row, the searches, the layout and what reaches the database file. Each test gets its
 * own frame, windows and database from the fixture; the subclasses here change the font, the
 * database or its size before these are built. The article list and the detail window share one
 * current row, so a step in one is often checked in the other. Keys go to whatever has the focus,
 * so activating a window or clicking into a box must come before typing. Scalar reads over a
 * second connection and therefore sees only what has been committed.
 */
#include "tests/windows/WindowFixture.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QHeaderView>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <climits>

namespace {

class Windows : public WindowFixture
{
protected:
    // Clicks 3 pixels in from the top left corner, not in the middle, which mouseClick takes by
    // default.
    void ClickInto(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(3, 3)); }
    QString CurrentName() const { return data_->N_adressenNa2->AsString(); }
    // The current row counted from the top visible one, starting at 0: current index 61 with row
    // 54 at the top gives 7. The grid must have a row at its upper edge, as rowAt gives -1
    // otherwise.
    int RowInGrid(TDBGrid *grid) const
    {
        TDataSet *ds = grid->DataSource()->DataSet();
        return ds->CurrentIndex() - grid->rowAt(0);
    }
    // One digit for each of the first four buttons, in the order of the enum: "0011" on the first
    // row, where the first two have nowhere to go, "1111" in the middle, "0000" over a closed data
    // set.
    QString Enabled(TDBNavigator *nav) const
    {
        QString s;
        for (int b = 0; b < 4; ++b)
            s += nav->Button(TDBNavigator::TNavigateBtn(b))->isEnabled() ? u'1' : u'0';
        return s;
    }
};

} // namespace

TEST_F(Windows, StartUpLeavesTheDetailInFrontAndTheFocusInArtNr)
{
    // StackingOrder lists the topmost window last, so the detail window has to be the third.
    EXPECT_EQ(frame_->Workspace()->subWindowList(QMdiArea::StackingOrder),
              (QList<QMdiSubWindow *>{FAdressen, Fartikel, Fartikeldetail}));
    EXPECT_EQ(frame_->Workspace()->activeSubWindow(), Fartikeldetail);
    EXPECT_EQ(QApplication::focusWidget(), Fartikeldetail->DBEdit2);
    EXPECT_EQ(Fartikeldetail->DBEdit2->text(), QStringLiteral("A0001"));
    EXPECT_EQ(Enabled(FAdressen->DBNavigator1), QStringLiteral("0011"));
    EXPECT_FALSE(Fartikeldetail->findChild<QScrollArea *>()->verticalScrollBar()->isVisible())
        << "the fields fit the window";
}

TEST_F(Windows, FirstActivationFocusesTheFirstTabStopLaterTheLastFocus)
{
    Activate(FAdressen);
    EXPECT_EQ(QApplication::focusWidget(), FAdressen->DBGrid1);
    Activate(Fartikel);
    // The search box is the first tab stop here. Once the grid has had the focus, it is the grid
    // that gets it back below.
    EXPECT_EQ(QApplication::focusWidget(), Fartikel->suche);
    Fartikel->DBGrid1->setFocus();
    Activate(Fartikeldetail);
    EXPECT_EQ(QApplication::focusWidget(), Fartikeldetail->DBEdit2);
    Activate(Fartikel);
    EXPECT_EQ(QApplication::focusWidget(), Fartikel->DBGrid1);
}

TEST_F(Windows, TheFocusReturnsToTheGridWhenItsEditorWentMeanwhile)
{
    Activate(Fartikel);
    Fartikel->DBGrid1->setFocus();
    Key(Qt::Key_F2);
    // The editor itself must hold the focus, or the rest would not test the loss of the remembered
    // control.
    ASSERT_EQ(QApplication::focusWidget(), Fartikel->DBGrid1->InplaceEditor());
    Activate(Fartikeldetail);
    // The navigator moves the row that both windows share, and this closes the grid's editor while
    // its window is in the background.
    QTest::mouseClick(Fartikeldetail->DBNavigator1->Button(TDBNavigator::nbNext), Qt::LeftButton);
    EXPECT_FALSE(Fartikel->DBGrid1->EditorMode()) << "the row moved";
    Activate(Fartikel);
    EXPECT_EQ(QApplication::focusWidget(), Fartikel->DBGrid1);
}

TEST_F(Windows, TypingMuFindsTheFirstSuchNameAndCentresIt)
{
    Activate(FAdressen);
    ClickInto(FAdressen->suchADR);
    // Every letter searches anew with the whole text: "M" stops at "Meier", the first of the four
    // names with M, and "Mü" goes on to "Müller", which sorts before "Münch".
    Type(QStringLiteral("M"));
    EXPECT_EQ(CurrentName(), QStringLiteral("Meier"));
    Type(QStringLiteral("ü"));
    EXPECT_EQ(CurrentName(), QStringLiteral("Müller"));
    const int rows = FAdressen->DBGrid1->VisibleRowCount();
    // Integer division takes the upper of two middle rows: 15 rows give row 7, 14 rows give row 6.
    EXPECT_EQ(RowInGrid(FAdressen->DBGrid1), (rows - 1) / 2) << "in the middle of " << rows << " rows";
    EXPECT_EQ(Enabled(FAdressen->DBNavigator1), QStringLiteral("1111"));
    EXPECT_EQ(QApplication::focusWidget(), FAdressen->suchADR);

    Type(QStringLiteral("x"));
    EXPECT_EQ(CurrentName(), QStringLiteral("Müller")) << "a letter that no name continues";
    EXPECT_EQ(FAdressen->suchADR->text(), QStringLiteral("Müx"));
    // Select all, then Delete, empties the box in one change; Backspace would search for "Mü" and
    // "M" on the way and could move the row.
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_Delete);
    EXPECT_EQ(FAdressen->suchADR->text(), QString());
    EXPECT_EQ(CurrentName(), QStringLiteral("Müller")) << "clearing the box moves nothing";
}

TEST_F(Windows, SwitchingToKdnrSearchesOnlyWithTheNextChange)
{
    Activate(FAdressen);
    ClickInto(FAdressen->suchADR);
    Type(QStringLiteral("Mü"));
    // Changing the search field leaves row and text alone; "Mü" is not looked up as a number.
    ClickInto(FAdressen->Kdnr);
    EXPECT_FALSE(FAdressen->Name->isChecked());
    EXPECT_EQ(CurrentName(), QStringLiteral("Müller"));
    EXPECT_EQ(FAdressen->suchADR->text(), QStringLiteral("Mü"));
    ClickInto(FAdressen->suchADR);
    Key(Qt::Key_A, Qt::ControlModifier);
    // Numbers must match as a whole, unlike names: 1, 10 and 100 find nothing although 1001 begins
    // with each of them, and only the fourth digit gives 1005.
    Type(QStringLiteral("100"));
    EXPECT_EQ(CurrentName(), QStringLiteral("Müller")) << "no customer 1, 10 or 100";
    Type(QStringLiteral("5"));
    EXPECT_EQ(CurrentName(), QStringLiteral("Kunde 005"));
    // RecNo counts from 1, and the sixty "Kunde" rows come first by name, so number 1005 is record
    // 5.
    EXPECT_EQ(data_->N_adressen->RecNo(), 5);
}

TEST_F(Windows, ArticleSearchByShortDescriptionOrArticleNumber)
{
    Activate(Fartikel);
    // Case does not matter: "sch" finds "Schraube", which sorts before "Schraubendreher". The
    // result is read from DBEdit3, which shows KuBez1 of the shared current row.
    Type(QStringLiteral("sch"));
    EXPECT_EQ(Fartikeldetail->DBEdit3->text(), QStringLiteral("Schraube"));
    ClickInto(Fartikel->artnr);
    ClickInto(Fartikel->suche);
    // Selecting everything makes the next letter replace "sch"; without it the number would be
    // added to the old text.
    Key(Qt::Key_A, Qt::ControlModifier);
    Type(QStringLiteral("A0102"));
    EXPECT_EQ(Fartikeldetail->DBEdit3->text(), QStringLiteral("Zange"));
}

TEST_F(Windows, ASearchPostsAnEditOfTheDetailWindowFirst)
{
    // The focus is in ArtNr from the start, so this replaces "A0001" and leaves the edit pending.
    Type(QStringLiteral("B17"));
    Activate(Fartikel);
    // The search leaves the edited row for "Zange"; the new number must be in the file by then and
    // not be lost with the move.
    Type(QStringLiteral("Zan"));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from tbl_Artikel_Extrakt where ArtNr = 'B17'")), "1");
    EXPECT_EQ(Fartikeldetail->DBEdit3->text(), QStringLiteral("Zange"));
}

TEST_F(Windows, AGridEditIsPostedByTheDetailWindowsNavigator)
{
    Activate(Fartikel);
    Fartikel->DBGrid1->setFocus();
    // Column 2 shows KuBez1, as the value read from the file below confirms.
    Fartikel->DBGrid1->SetSelectedIndex(2);
    Type(QStringLiteral("Feile"));
    // One click on the other window's button does two things: it posts the grid's open edit and
    // moves to record 2.
    QTest::mouseClick(Fartikeldetail->DBNavigator1->Button(TDBNavigator::nbNext), Qt::LeftButton);
    EXPECT_EQ(Scalar(QStringLiteral("select KuBez1 from tbl_Artikel_Extrakt where ArtNr = 'A0001'")), "Feile");
    EXPECT_EQ(data_->N_Artikel->RecNo(), 2);
}

TEST_F(Windows, TabCyclesWithinEachWindow)
{
    Activate(FAdressen);
    ClickInto(FAdressen->suchADR);
    Key(Qt::Key_Tab);
    // Of the two radio buttons only the checked one is a tab stop, so Kdnr is skipped.
    EXPECT_EQ(QApplication::focusWidget(), FAdressen->Name) << "the selected radio button";
    Key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), FAdressen->DBGrid1);
    Key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), FAdressen->DBGrid1) << "Tab stays in the grid";

    Activate(Fartikel);
    Key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Fartikel->kubez) << QApplication::focusWidget()->objectName().toStdString();
    Key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Fartikel->DBGrid1);
    // Checking artnr moves the tab stop of the pair from kubez to it; the click back into the box
    // gives Tab the same starting point as before.
    ClickInto(Fartikel->artnr);
    ClickInto(Fartikel->suche);
    Key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Fartikel->artnr) << "now artnr is the tab stop";
}

TEST_F(Windows, AClosedChildIsMinimisedAndRestoredWithItsRowAndSearchText)
{
    Activate(FAdressen);
    ClickInto(FAdressen->suchADR);
    Type(QStringLiteral("Nag"));
    // Closing only minimises the child, so its controls live on and keep text, row and focus.
    FAdressen->close();
    EXPECT_TRUE(FAdressen->isMinimized());
    FAdressen->showNormal();
    Activate(FAdressen);
    EXPECT_EQ(FAdressen->suchADR->text(), QStringLiteral("Nag"));
    EXPECT_EQ(CurrentName(), QStringLiteral("Nagel"));
    EXPECT_EQ(QApplication::focusWidget(), FAdressen->suchADR);
}

namespace {

// The windows in a font as high as the usual one, its letters spaced by
// this percentage: narrower, as it is, or wider.
class InAFont : public Windows, public ::testing::WithParamInterface<int>
{
protected:
    // The font has to be set before the windows are created, because their constructors compute
    // positions and sizes from it.
    void SetUp() override
    {
        QFont font = before_;
        font.setLetterSpacing(QFont::PercentageSpacing, GetParam());
        QApplication::setFont(font);
        Windows::SetUp();
    }
    // The reverse order: the windows go first, then the font is put back, so that later tests
    // start with the usual one.
    void TearDown() override
    {
        Windows::TearDown();
        QApplication::setFont(before_);
    }
    // Read when the test object is constructed, which is before SetUp changes the font.
    const QFont before_ = QApplication::font();
};

// The width a control's text needs; 0 for one without text.
int TextWidth(const QWidget *w)
{
    // The condition covers both casts: a button or a label gives its size hint, an edit or a panel
    // gives 0 and so fits any width.
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLabel *>(w) ? w->sizeHint().width() : 0;
}

bool SameRow(const QRect &a, const QRect &b)
{
    return a.top() <= b.bottom() && b.top() <= a.bottom();
}

// The nearest left edge of a sibling to the right of the control in its row.
int NextLeft(const QWidget *w)
{
    // Stays INT_MAX without a neighbour, so that the designed width wins in the minimum taken by
    // the caller. Hidden siblings and those starting at the same x do not count.
    int next = INT_MAX;
    for (const QWidget *s : w->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (s != w && s->isVisible() && SameRow(s->geometry(), w->geometry()) && s->x() > w->x())
            next = std::min(next, s->x());
    return next;
}

} // namespace

// At 70 every text must fit its designed width, at 140 the neighbours must have moved along; at
// 100 either may happen, so the test finds out which rules apply.
INSTANTIATE_TEST_SUITE_P(LetterSpacing, InAFont, ::testing::Values(70, 100, 140));

// Controls stand where they are designed, scaled by the text height; a text
// wider than its control makes it grow, and what stands to its right moves
// along; nothing overlaps, no text is cut.
TEST_P(InAFont, ControlsStandWhereTheyAreDesignedAndTheirTextsFit)
{
    struct Placed
    {
        QWidget *control;
        QString text;
        // Width -2: as wide as the parent, as for the top panels. Positions and sizes are
        // unscaled.
        QRect designed; // width -1: as wide as its text
    };
    auto button = [](QWidget *w) { return qobject_cast<QAbstractButton *>(w); };
    auto label = [](QWidget *w) { return qobject_cast<QLabel *>(w); };
    const std::vector<Placed> placed{
        {FAdressen->Panel1, "", {0, 0, -2, 31}},
        {FAdressen->DBNavigator1, "", {5, 5, 80, 18}},
        {FAdressen->Label1, "Suche", {115, 10, -1, 13}},
        {FAdressen->suchADR, "", {160, 5, 121, 21}},
        {FAdressen->Name, "Name", {285, 10, 51, 17}},
        {FAdressen->Kdnr, "Kdnr", {335, 10, 46, 17}},
        {Fartikel->Panel1, "", {0, 0, -2, 31}},
        {Fartikel->DBNavigator1, "", {15, 5, 80, 18}},
        {Fartikel->Label1, "Suche", {110, 10, -1, 13}},
        {Fartikel->suche, "", {160, 5, 121, 21}},
        {Fartikel->artnr, "Artnr", {395, 5, 56, 17}},
        {Fartikel->kubez, "Kurzbezeichnung", {285, 5, 113, 17}},
        {Fartikeldetail->Panel1, "", {0, 0, -2, 31}},
        {Fartikeldetail->DBNavigator1, "", {15, 5, 80, 18}},
        {Fartikeldetail->Label2, "ArtNr", {10, 40, -1, 13}},
        {Fartikeldetail->DBEdit2, "", {10, 55, 220, 21}},
        {Fartikeldetail->Label3, "SuchBeg", {10, 85, -1, 13}},
        {Fartikeldetail->DBMemo1, "", {10, 100, 220, 89}},
        {Fartikeldetail->Label4, "KuBez1", {10, 195, -1, 13}},
        {Fartikeldetail->DBEdit3, "", {10, 210, 220, 21}},
        {Fartikeldetail->Label5, "VK0PreisNt", {10, 235, -1, 13}},
        {Fartikeldetail->DBEdit4, "", {10, 250, 220, 21}},
        {Fartikeldetail->Label8, "EKMitt", {10, 280, -1, 13}},
        {Fartikeldetail->DBEdit5, "", {10, 295, 220, 21}},
    };
    // One form's Scaled serves for the controls of all three windows.
    const TForm *form = FAdressen;
    bool allFit = true;
    for (const Placed &p : placed)
        allFit = allFit && (p.designed.width() < 0 || TextWidth(p.control) <= form->Scaled(p.designed.width()));
    if (GetParam() < 100) {
        EXPECT_TRUE(allFit) << "narrow letters fit the designed widths";
    }
    if (GetParam() > 100) {
        // right() is the last pixel inside, so + 1 means that the two touch without a gap.
        EXPECT_EQ(Fartikel->artnr->x(), Fartikel->kubez->geometry().right() + 1) << "moved along";
        EXPECT_EQ(FAdressen->Kdnr->x(), FAdressen->Name->geometry().right() + 1) << "moved along";
    }
    for (const Placed &p : placed) {
        SCOPED_TRACE(p.control->objectName().toStdString() + " " + p.text.toStdString());
        const QRect r = p.control->geometry();
        const QPoint designed(form->Scaled(p.designed.x()), form->Scaled(p.designed.y()));
        EXPECT_EQ(r.y(), designed.y());
        if (allFit) {
            EXPECT_EQ(r.x(), designed.x()) << "every text fits: the designed place";
        } else {
            // Controls are only ever pushed to the right, never to the left of their designed
            // place.
            EXPECT_GE(r.x(), designed.x());
        }
        EXPECT_GE(r.width(), TextWidth(p.control)) << "the text fits";
        if (p.designed.width() > 0 && TextWidth(p.control) <= form->Scaled(p.designed.width())) {
            // Some designed rectangles overlap, and the right neighbour then cuts the width.
            // Unscaled, kubez runs from 285 for 113 pixels but artnr begins at 395, so min(113,
            // 110) gives 110; likewise Name gets 50 of its 51 pixels. A button whose text exceeds
            // the designed width enters none of these branches; for it the text width above is the
            // lower bound.
            EXPECT_EQ(r.width(), std::min(form->Scaled(p.designed.width()), NextLeft(p.control) - r.x()))
                << "the designed width, up to the next control";
        } else if (p.designed.width() == -1) {
            EXPECT_EQ(r.width(), p.control->sizeHint().width());
        } else if (p.designed.width() == -2) {
            EXPECT_EQ(r.width(), p.control->parentWidget()->width()) << "across the window";
        }
        // Height 13 marks the labels; their height comes from the font and is not compared.
        if (p.designed.height() != 13) {
            EXPECT_EQ(r.height(), form->Scaled(p.designed.height()));
        }
        if (button(p.control)) {
            EXPECT_EQ(button(p.control)->text(), p.text);
        }
        if (label(p.control)) {
            EXPECT_EQ(label(p.control)->text(), p.text);
        }
        for (const Placed &other : placed) {
            // Geometry is relative to the parent, so only controls with the same parent can be
            // compared.
            if (other.control != p.control && other.control->parentWidget() == p.control->parentWidget()) {
                EXPECT_FALSE(r.intersects(other.control->geometry())) << "overlaps " << other.text.toStdString();
            }
        }
    }
    EXPECT_EQ(FAdressen->DBGrid1->geometry().top(), FAdressen->Panel1->geometry().bottom() + 1)
        << "the grid fills the rest";
    EXPECT_EQ(FAdressen->DBGrid1->height(),
              FAdressen->Client()->height() - FAdressen->Panel1->height());
    EXPECT_EQ(FAdressen->windowTitle(), QStringLiteral("Adressen"));
    EXPECT_EQ(Fartikel->windowTitle(), QStringLiteral("Artikel"));
    EXPECT_EQ(Fartikeldetail->windowTitle(), QStringLiteral("Fartikeldetail"));
}

// Columns have their designed widths, or the width their titles need.
TEST_P(InAFont, GridColumnsHaveTheirDesignedWidthsOrTheirTitles)
{
    const std::vector<std::pair<TDBGrid *, std::vector<int>>> grids{
        {FAdressen->DBGrid1, {43, 190, 148, 29, 168, 41, 166}},
        {Fartikel->DBGrid1, {120, 120, 120, 120, 120}},
    };
    for (const auto &[grid, widths] : grids) {
        for (int c = 0; c < int(widths.size()); ++c) {
            SCOPED_TRACE(grid->model()->headerData(c, Qt::Horizontal).toString().toStdString());
            const int title = grid->horizontalHeader()->sectionSizeHint(c);
            // The larger of the two wins: a column designed 29 wide whose title needs 40 gets 40.
            EXPECT_EQ(grid->columnWidth(c), std::max(FAdressen->Scaled(widths[c]), title));
        }
    }
}

TEST_F(Windows, NoTooltipsAndGermanNamesWhereNothingIsShown)
{
    for (QWidget *w : frame_->findChildren<QWidget *>())
        EXPECT_TRUE(w->toolTip().isEmpty()) << w->objectName().toStdString();
    for (TDBGrid *grid : {FAdressen->DBGrid1, Fartikel->DBGrid1}) {
        EXPECT_FALSE(grid->model()->index(0, 0).data(Qt::ToolTipRole).isValid());
        EXPECT_FALSE(grid->model()->headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
    }
    // Search boxes, grids and navigator show no caption of their own, so a screen reader depends
    // on the name set for them.
    auto name = [](QWidget *w) { return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name); };
    EXPECT_EQ(name(FAdressen->suchADR), QStringLiteral("Suche"));
    EXPECT_EQ(name(Fartikel->suche), QStringLiteral("Suche"));
    EXPECT_EQ(name(FAdressen->DBGrid1), QStringLiteral("Adressenliste"));
    EXPECT_EQ(name(Fartikel->DBGrid1), QStringLiteral("Artikelliste"));
    EXPECT_EQ(name(FAdressen->DBNavigator1), QStringLiteral("Datensatznavigator"));
}

namespace {

// Replaces the address view by one without the column Ort before the program opens the file, so
// that opening N_adressen fails while the articles stay usable.
class AddressesClosed : public Windows
{
protected:
    QStringList Changes() const override
    {
        // The statements run in this order; the old view must go first, since its name can exist
        // only once.
        return {QStringLiteral("drop view V_Alle_Kunden_Adressen_MUV"),
                QStringLiteral("create view V_Alle_Kunden_Adressen_MUV as select AdrNr, Na2, Na3, StdReKz,"
                               " LiefBed, LandKennz, Str, PLZ from tbl_Kunden_Adressen")};
    }
};

} // namespace

TEST_F(AddressesClosed, AWindowOverAClosedDataSetIsEmptyAndItsSearchFails)
{
    // The failure is recorded and the windows are created all the same, which the rest of the test
    // relies on.
    EXPECT_EQ(createError_, QStringLiteral("N_adressen: Das Feld 'Ort' wurde nicht gefunden"));
    EXPECT_EQ(FAdressen->DBGrid1->model()->rowCount(), 0);
    EXPECT_EQ(Enabled(FAdressen->DBNavigator1), QStringLiteral("0000"));
    Activate(FAdressen);
    ClickInto(FAdressen->suchADR);
    const QList<Box> boxes = Boxes(Qt::Key_Return, [] { Type(QStringLiteral("M")); });
    // Stops the test here if there is no box, because boxes[0] is read next.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, QStringLiteral("N_adressen: Operation bei geschlossener Datenmenge nicht ausführbar."));
    EXPECT_EQ(FAdressen->suchADR->text(), QStringLiteral("M"));
    EXPECT_EQ(Enabled(Fartikel->DBNavigator1), QStringLiteral("0011")) << "the articles work";
}

namespace {

// Runs on the demo database with 50 addresses and 50 articles, so the names and numbers of the
// small fixture are not available here.
class DemoDatabase : public Windows
{
protected:
    int DemoRows() const override { return 50; }
};

} // namespace

// The whole way on the program's own demo database: a view written through
// to its table, a new article, a deletion.
TEST_F(DemoDatabase, EditsAddsAndDeletesReachTheFile)
{
    Activate(FAdressen);
    FAdressen->DBGrid1->SetSelectedIndex(2);
    // Taken before the edit, because the Down key below makes another row current.
    const QByteArray nr = QByteArray::number(data_->N_adressenAdrNr->AsLargeInt());
    Type(QStringLiteral("Zweitname"));
    // Leaving the row posts the edit; through the view it must arrive in Na3 of the table.
    Key(Qt::Key_Down);
    EXPECT_EQ(Scalar(QStringLiteral("select Na3 from tbl_Kunden_Adressen where AdrNr = %1").arg(nr)), "Zweitname");

    Activate(Fartikel);
    Fartikel->DBGrid1->setFocus();
    Key(Qt::Key_Insert);
    Type(QStringLiteral("T-1"));
    // Two Tabs lead from ArtNr over one column to KuBez1, the column with index 2.
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab);
    Type(QStringLiteral("Testartikel"));
    Key(Qt::Key_Down);
    // The binary collation compares the number exactly, whatever collation the column has.
    EXPECT_EQ(Scalar(QStringLiteral("select KuBez1 from tbl_Artikel_Extrakt where ArtNr = 'T-1' collate binary")), "Testartikel");

    // Brings the new article back as the current row after Down has left it. Setting the text by
    // code leaves the focus in the grid, which needs it for the next key.
    Fartikel->suche->setText(QStringLiteral("Testartikel"));
    // Ctrl+Delete asks first, and Return confirms. The list of boxes is not examined; the count of
    // 0 shows that the row is gone.
    Boxes(Qt::Key_Return, [] { Key(Qt::Key_Delete, Qt::ControlModifier); });
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from tbl_Artikel_Extrakt where ArtNr = 'T-1' collate binary")), "0");
}
