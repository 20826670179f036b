/*
 * Tests the two database grids with simulated keys, mouse, wheel and focus changes, and checks the
 * view, the dataset and the stored rows against each other. A key moves the current cell or opens
 * the in-place editor, Return or leaving the cell hands the text to the field, and leaving the row
 * posts it to the file. AddressGrid starts its tests with the address grid focused. The Step
 * tables run in order, each step starting where the one before it ended.
 */
#include "tests/support/LocaleText.h"
#include "tests/support/SqliteFile.h"
#include "tests/windows/Boxes.h"
#include "tests/windows/WindowFixture.h"
#include "windows/TDBGridIndicator.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>
#include <QToolButton>
#include <functional>

namespace {

// Goes by the model's column numbers, so the titles come in the same order even after the user has
// moved columns.
QStringList Titles(const TDBGrid *grid)
{
    QStringList titles;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        titles << grid->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return titles;
}

// Reads the display role, so a number comes formatted for the locale, and a long text as its
// placeholder instead of its content.
QStringList Row(const TDBGrid *grid, int row)
{
    QStringList cells;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        cells << grid->model()->index(row, c).data().toString();
    return cells;
}

// Base for the tests that use either grid; activating a window and focusing a grid is left to
// them.
class Grid : public WindowFixture
{
protected:
    TDBGrid *adressen() const { return FAdressen->DBGrid1; }
    TDBGrid *artikel() const { return Fartikel->DBGrid1; }
};

} // namespace

TEST_F(Grid, TitlesCellsAndAlignment)
{
    EXPECT_EQ(Titles(adressen()), (QStringList{"AdrNr", "Name", "Name2", "Land", "Straße", "PLZ", "Ort"}));
    EXPECT_EQ(Row(adressen(), 0), (QStringList{"1001", "Kunde 001", "", "D", "Hauptstraße 1001", "11001", "Ort 1001"}));
    EXPECT_EQ(Titles(artikel()), (QStringList{"ArtNr", "SuchBeg", "KuBez1", "EKMitt", "VK0PreisNt"}));
    EXPECT_EQ(Row(artikel(), 0),
              (QStringList{"A0001", "(MEMO)", "Artikel 01", Local("1,5000", "1.5000"), Local("2,00", "2.00")}));
    EXPECT_EQ(Row(artikel(), 1)[1], QStringLiteral("(Memo)")) << "a null long text";
    // The role's value can carry a vertical part too, so the mask keeps the horizontal bits alone.
    const auto align = [&](int column) {
        return artikel()->model()->index(0, column).data(Qt::TextAlignmentRole).value<Qt::Alignment>()
            & Qt::AlignHorizontal_Mask;
    };
    EXPECT_EQ(align(0), Qt::AlignLeft);
    EXPECT_EQ(align(3), Qt::AlignRight);
    EXPECT_EQ(artikel()->verticalHeader()->width(), 11);
}

namespace {

class AddressGrid : public Grid
{
protected:
    void SetUp() override
    {
        Grid::SetUp();
        Activate(FAdressen);
        // Key() and Type() name no target, so the tests rest on the grid having the focus when
        // they begin.
        ASSERT_EQ(QApplication::focusWidget(), adressen());
    }
    TDataSet *ds() const { return data_->N_adressen; }
    // Works on the dataset's current row, new rows included: with 124 records, the row appended at
    // the end has CurrentIndex() 124.
    QString Cell(int column) const
    {
        return adressen()->model()->index(ds()->CurrentIndex(), column).data().toString();
    }
    QLineEdit *editor() const { return adressen()->InplaceEditor(); }
};

// The indicator's picture of one row.
QImage Mark(TDBGrid *grid, int row)
{
    QHeaderView *indicator = grid->verticalHeader();
    // Grabs the header as drawn and cuts out one row's section, so that marks can be compared as
    // pixels without knowing their shapes.
    const QImage all = indicator->viewport()->grab().toImage();
    return all.copy(0, indicator->sectionViewportPosition(row), indicator->width(), indicator->sectionSize(row));
}

} // namespace

TEST_F(AddressGrid, ModelKeepsItsPromisesThroughEveryChange)
{
    // In Fatal mode the tester aborts at the first signal or index that breaks the rules for Qt
    // models, so the steps need no checks of their own. They cover moving, inserting and
    // cancelling, appending and dropping, searching, and closing and reopening the dataset.
    QAbstractItemModelTester tester(adressen()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    Key(Qt::Key_Down);
    Key(Qt::Key_Insert);
    Key(Qt::Key_Escape);
    Key(Qt::Key_End, Qt::ControlModifier);
    Key(Qt::Key_Down);
    Key(Qt::Key_Up);
    FAdressen->suchADR->setText(QStringLiteral("Mü"));
    ds()->Close();
    ds()->Open();
    // Neither of the two new rows was typed into, so the count is back at 124.
    EXPECT_EQ(adressen()->model()->rowCount(), 124);
}

TEST_F(AddressGrid, IndicatorMarksOnlyTheCurrentRowWithItsState)
{
    Key(Qt::Key_Down);
    // Row 1 is current now, so row 0 serves as the picture of a row without a mark.
    const QImage blank = Mark(adressen(), 0);
    const QImage browsing = Mark(adressen(), 1);
    EXPECT_EQ(Mark(adressen(), 2), blank);
    EXPECT_NE(browsing, blank);
    ds()->Edit();
    const QImage editing = Mark(adressen(), 1);
    // Ends the edit first, so that Insert starts from browsing and its picture is not that of the
    // edited row.
    ds()->Cancel();
    Key(Qt::Key_Insert);
    // The new row takes index 1 and pushes the former current row to 2, which must have lost its
    // mark.
    const QImage inserting = Mark(adressen(), 1);
    EXPECT_EQ(Mark(adressen(), 2), blank) << "the row below the new one";
    EXPECT_NE(editing, blank);
    EXPECT_NE(inserting, blank);
    EXPECT_NE(editing, browsing);
    EXPECT_NE(inserting, browsing);
    EXPECT_NE(inserting, editing);
}

TEST_F(AddressGrid, KeysMoveTheCurrentRowAndCell)
{
    // The length of a page depends on the height of the grid, so it is asked for: with 10 visible
    // rows, page down leads from record 2 to 12.
    const int rows = adressen()->VisibleRowCount();
    struct Step
    {
        const char *what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int recNo, column;
    };
    const Step steps[] = {
        {"down", Qt::Key_Down, Qt::NoModifier, 2, 0},
        {"page down", Qt::Key_PageDown, Qt::NoModifier, 2 + rows, 0},
        {"page up", Qt::Key_PageUp, Qt::NoModifier, 2, 0},
        {"up", Qt::Key_Up, Qt::NoModifier, 1, 0},
        {"up at the first row", Qt::Key_Up, Qt::NoModifier, 1, 0},
        {"right", Qt::Key_Right, Qt::NoModifier, 1, 1},
        {"end", Qt::Key_End, Qt::NoModifier, 1, 6},
        {"right at the last column", Qt::Key_Right, Qt::NoModifier, 1, 6},
        {"home", Qt::Key_Home, Qt::NoModifier, 1, 0},
        {"ctrl+end", Qt::Key_End, Qt::ControlModifier, 124, 0},
        {"ctrl+home", Qt::Key_Home, Qt::ControlModifier, 1, 0},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        Key(s.key, s.modifiers);
        EXPECT_EQ(ds()->RecNo(), s.recNo);
        EXPECT_EQ(adressen()->SelectedIndex(), s.column);
        // Records count from 1 and model rows from 0, so record 124 is row 123.
        EXPECT_EQ(adressen()->currentIndex(), adressen()->model()->index(s.recNo - 1, s.column));
        // rowAt(0) is the row at the upper edge of the view, which has to match the first row of
        // the dataset's window.
        EXPECT_EQ(adressen()->rowAt(0), ds()->WindowTop()) << "the rows follow";
        EXPECT_EQ(adressen()->verticalScrollBar()->value(), s.recNo - 1) << "the scroll bar shows the current row";
    }
}

TEST_F(AddressGrid, CellEditorOpensByTypingF2OrEnterAndClosesWithEnterOrEsc)
{
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    // The third column shows Na3, which is null in the test data, so the editor starts empty and
    // the last check can simply count the rows with a value.
    ASSERT_EQ(adressen()->SelectedField(), data_->N_adressenNa3);

    Type(QStringLiteral("Xy"));
    ASSERT_TRUE(adressen()->EditorMode());
    EXPECT_EQ(editor()->text(), QStringLiteral("Xy"));
    EXPECT_EQ(ds()->State(), dsEdit) << "typing starts the row's edit";
    Key(Qt::Key_Return);
    EXPECT_FALSE(adressen()->EditorMode());
    EXPECT_EQ(Cell(2), QStringLiteral("Xy")) << "Enter puts the text into the field";
    EXPECT_EQ(ds()->State(), dsEdit);

    // Return had closed the editor but left the text in the field, so F2 opens it with Xy and
    // typing appends to that.
    Key(Qt::Key_F2);
    ASSERT_TRUE(adressen()->EditorMode());
    Type(QStringLiteral("z"));
    EXPECT_EQ(editor()->text(), QStringLiteral("Xyz")) << "F2: the caret at the end";
    Key(Qt::Key_Escape);
    EXPECT_FALSE(adressen()->EditorMode());
    EXPECT_EQ(Cell(2), QStringLiteral("Xy")) << "the first Esc drops what was typed";
    EXPECT_EQ(ds()->State(), dsEdit);

    Key(Qt::Key_Return);
    ASSERT_TRUE(adressen()->EditorMode());
    Type(QStringLiteral("A"));
    EXPECT_EQ(editor()->text(), QStringLiteral("A")) << "Enter: the whole text selected";
    // The first Esc closes the editor and drops the A; the second gives up the row together with
    // the Xy already in its field.
    Key(Qt::Key_Escape);
    Key(Qt::Key_Escape);
    EXPECT_EQ(ds()->State(), dsBrowse) << "the second Esc cancels the row";
    EXPECT_EQ(Cell(2), QString());
    // The row was never posted, so Xy has not reached the file.
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from tbl_Kunden_Adressen where Na3 is not null")), "0");
}

// In an open editor, Left and Right move through the text and leave it for
// the next cell only at its ends with nothing selected; Home and End stay in
// the text unless with Ctrl. A key that moves to another cell or row closes
// the editor.
TEST_F(AddressGrid, KeysInTheEditorMoveThroughTheTextUntilTheyLeaveIt)
{
    Key(Qt::Key_Right);
    Key(Qt::Key_F2);
    ASSERT_EQ(editor()->text(), QStringLiteral("Kunde 001"));
    struct Step
    {
        const char *what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool open;
        // The cursor is compared only in steps that leave the editor open; in the others the 0 has
        // no meaning.
        int column, cursor, recNo;
    };
    // The editor is already open with the caret behind the ninth character, so the first Right
    // leaves the cell at once. Later the caret goes from 9 to 8, then to 7 with one character
    // selected; Right then only drops the selection, at its right end, 8, and stays in the text.
    const Step steps[] = {
        {"right at the end of the text", Qt::Key_Right, Qt::NoModifier, false, 2, 0, 1},
        {"left", Qt::Key_Left, Qt::NoModifier, false, 1, 0, 1},
        {"f2", Qt::Key_F2, Qt::NoModifier, true, 1, 9, 1},
        {"left in the text", Qt::Key_Left, Qt::NoModifier, true, 1, 8, 1},
        {"shift+left selects", Qt::Key_Left, Qt::ShiftModifier, true, 1, 7, 1},
        {"right with text selected", Qt::Key_Right, Qt::NoModifier, true, 1, 8, 1},
        {"home", Qt::Key_Home, Qt::NoModifier, true, 1, 0, 1},
        {"left at the start of the text", Qt::Key_Left, Qt::NoModifier, false, 0, 0, 1},
        {"right", Qt::Key_Right, Qt::NoModifier, false, 1, 0, 1},
        {"f2 again", Qt::Key_F2, Qt::NoModifier, true, 1, 9, 1},
        {"home again", Qt::Key_Home, Qt::NoModifier, true, 1, 0, 1},
        {"end", Qt::Key_End, Qt::NoModifier, true, 1, 9, 1},
        {"ctrl+end", Qt::Key_End, Qt::ControlModifier, false, 1, 0, 124},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        Key(s.key, s.modifiers);
        EXPECT_EQ(adressen()->EditorMode(), s.open);
        EXPECT_EQ(adressen()->SelectedIndex(), s.column);
        EXPECT_EQ(ds()->RecNo(), s.recNo);
        if (s.open) {
            EXPECT_EQ(editor()->cursorPosition(), s.cursor);
        }
    }
    EXPECT_EQ(ds()->State(), dsBrowse) << "no key changed the text";
}

TEST_F(AddressGrid, F2InAnOpenEditorKeepsWhatWasTyped)
{
    Key(Qt::Key_Right);
    Type(QStringLiteral("abc"));
    // With the editor closed, F2 loads the field's text; pressed now, it must not put the old name
    // back over abc.
    Key(Qt::Key_F2);
    ASSERT_TRUE(adressen()->EditorMode());
    EXPECT_EQ(editor()->text(), QStringLiteral("abc"));
    Key(Qt::Key_Return);
    EXPECT_EQ(data_->N_adressenNa2->AsString(), QStringLiteral("abc"));
}

TEST_F(AddressGrid, EscClosesAnOpenEditorAndOnlyWithTheEditorClosedCancelsTheRow)
{
    Key(Qt::Key_Right);
    Type(QStringLiteral("X"));
    Key(Qt::Key_Return);
    ASSERT_EQ(ds()->State(), dsEdit);
    // Goes on to the next column, so the editors opened in the loop stand over another cell than
    // the changed one.
    Key(Qt::Key_Right);
    for (Qt::Key open : {Qt::Key_F2, Qt::Key_Return}) {
        SCOPED_TRACE(open == Qt::Key_F2 ? "F2" : "Enter");
        Key(open);
        ASSERT_TRUE(adressen()->EditorMode());
        // Closes just the editor: the row stays in edit and Na2 keeps its X, however the editor
        // was opened.
        Key(Qt::Key_Escape);
        EXPECT_FALSE(adressen()->EditorMode());
        EXPECT_EQ(ds()->State(), dsEdit) << "the row keeps its changes";
        EXPECT_EQ(data_->N_adressenNa2->AsString(), QStringLiteral("X"));
    }
    // With no editor open, the same key cancels the row, and Na2 goes back to its stored value.
    Key(Qt::Key_Escape);
    EXPECT_EQ(ds()->State(), dsBrowse);
    EXPECT_EQ(data_->N_adressenNa2->AsString(), QStringLiteral("Kunde 001"));
}

TEST_F(AddressGrid, KeystrokesTheFieldCannotHoldAreRefused)
{
    // AdrNr, a whole number.
    Type(QStringLiteral("x"));
    EXPECT_FALSE(adressen()->EditorMode());
    EXPECT_EQ(ds()->State(), dsBrowse) << "a refused character starts nothing";
    // A leading minus belongs to a whole number, so this opens the editor where the x did not.
    Type(QStringLiteral("-7"));
    ASSERT_TRUE(adressen()->EditorMode());
    // A whole number has no fraction, so the comma is refused along with the letters, and -7 stays
    // unchanged.
    Type(QStringLiteral("x,e"));
    EXPECT_EQ(editor()->text(), QStringLiteral("-7"));
}

TEST_F(AddressGrid, TextTheFieldRefusesStaysInTheEditor)
{
    // Each character is one a whole number may contain, so the editor takes them all; the
    // conversion of the whole text fails when Tab tries to leave.
    Type(QStringLiteral("1-2"));
    QList<Box> boxes = Boxes(Qt::Key_Return, [] { Key(Qt::Key_Tab); });
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, QStringLiteral("'1-2' ist keine gültige ganze Zahl für das Feld 'AdrNr'"));
    // The failed Tab changes neither the cell nor the focus, so the user can go on correcting in
    // the same editor.
    EXPECT_EQ(adressen()->SelectedIndex(), 0);
    EXPECT_TRUE(adressen()->EditorMode());
    EXPECT_EQ(editor()->text(), QStringLiteral("1-2"));
    EXPECT_EQ(QApplication::focusWidget(), editor());
}

TEST_F(AddressGrid, ARefusedPostKeepsTheTypedTextAndTheEditingMark)
{
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    Type(QStringLiteral("ungültig"));
    // The field accepts the text, but the table has a CHECK constraint against it, so the refusal
    // comes from the database when Down posts the row.
    QList<Box> boxes = Boxes(Qt::Key_Return, [] { Key(Qt::Key_Down); });
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("CHECK"), Qt::CaseInsensitive)) << boxes[0].text.toStdString();
    EXPECT_EQ(ds()->State(), dsEdit);
    EXPECT_EQ(ds()->RecNo(), 1);
    EXPECT_EQ(Cell(2), QStringLiteral("ungültig"));
    // Row 1 has no mark, so the difference shows that row 0 still has one.
    EXPECT_NE(Mark(adressen(), 0), Mark(adressen(), 1));
    Key(Qt::Key_Escape);
    Key(Qt::Key_Escape);
    EXPECT_EQ(ds()->State(), dsBrowse);
    EXPECT_EQ(Cell(2), QString());
}

// Another user changes the cell being edited: the message names what is
// stored now and the typed text stays; moving on posts it again, knowingly,
// and Esc shows what the other user wrote.
TEST_F(AddressGrid, AConflictKeepsTheTypedTextUntilPostedAgainOrCancelled)
{
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    // The first round ends one row further down in the same column, where the second finds a row
    // that no one has changed yet.
    for (const bool again : {true, false}) {
        SCOPED_TRACE(again ? "posted again" : "cancelled");
        const QString nr = data_->N_adressen->FieldByName(QStringLiteral("AdrNr"))->AsString();
        Type(QStringLiteral("Filiale"));
        // Puts Filiale into the field but does not post it, so the other user's update falls
        // between the start of the edit and its writing.
        Key(Qt::Key_Return);
        runSql(file_, {QStringLiteral("update tbl_Kunden_Adressen set Na3 = 'Zentrale' where AdrNr = %1").arg(nr)});
        const int recNo = ds()->RecNo();
        QList<Box> boxes = Boxes(Qt::Key_Return, [] { Key(Qt::Key_Down); });
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("Jetzt in der Datenbank: Na3 „Zentrale“")))
            << boxes[0].text.toStdString();
        EXPECT_EQ(ds()->State(), dsEdit);
        EXPECT_EQ(ds()->RecNo(), recNo);
        EXPECT_EQ(Cell(2), QStringLiteral("Filiale"));
        const QString stored = QStringLiteral("select Na3 from tbl_Kunden_Adressen where AdrNr = %1").arg(nr);
        if (again) {
            // The second Down is taken as consent: no box appears, Filiale replaces Zentrale, and
            // the grid moves on.
            EXPECT_TRUE(Boxes(Qt::Key_Return, [] { Key(Qt::Key_Down); }).isEmpty());
            EXPECT_EQ(Scalar(stored), "Filiale");
            EXPECT_EQ(ds()->RecNo(), recNo + 1);
        } else {
            // One Esc is enough, because Return has already closed the editor.
            Key(Qt::Key_Escape);
            EXPECT_EQ(ds()->State(), dsBrowse);
            // Cancelling shows what is stored now, not the value that was read before the edit.
            EXPECT_EQ(Cell(2), QStringLiteral("Zentrale"));
            EXPECT_EQ(Scalar(stored), "Zentrale");
        }
    }
}

TEST_F(AddressGrid, DownOnTheLastRowAppendsAndLeavingTheUntouchedRowDropsIt)
{
    Key(Qt::Key_End, Qt::ControlModifier);
    ASSERT_EQ(ds()->RecNo(), 124);
    Key(Qt::Key_Down);
    EXPECT_EQ(ds()->State(), dsInsert);
    EXPECT_EQ(adressen()->model()->rowCount(), 125);
    // The index counts from 0, so 124 is the 125th row, the new one.
    EXPECT_EQ(ds()->CurrentIndex(), 124);
    Key(Qt::Key_Down);
    EXPECT_EQ(adressen()->model()->rowCount(), 125) << "no second new row";
    // Leaving the untouched row upwards drops it, and the last stored record is current again.
    Key(Qt::Key_Up);
    EXPECT_EQ(ds()->State(), dsBrowse);
    EXPECT_EQ(adressen()->model()->rowCount(), 124);
    EXPECT_EQ(ds()->RecNo(), 124);

    // Appends once more, to leave the new row by the focus this time instead of by a key.
    Key(Qt::Key_Down);
    ASSERT_EQ(ds()->State(), dsInsert);
    FAdressen->suchADR->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(ds()->State(), dsBrowse) << "the focus leaving the grid drops it too";
    EXPECT_EQ(adressen()->model()->rowCount(), 124);
}

TEST_F(AddressGrid, ANewRowTypedIntoIsWrittenWhenLeft)
{
    Key(Qt::Key_End, Qt::ControlModifier);
    Key(Qt::Key_Down);
    Type(QStringLiteral("5000"));
    // Tab hands 5000 to its field and stays within the new row, so that Up writes number and name
    // together.
    Key(Qt::Key_Tab);
    Type(QStringLiteral("Neukunde"));
    Key(Qt::Key_Up);
    EXPECT_EQ(ds()->State(), dsBrowse);
    EXPECT_EQ(Scalar(QStringLiteral("select Na2 from tbl_Kunden_Adressen where AdrNr = 5000")), "Neukunde");
}

TEST_F(AddressGrid, InsertAddsARowBeforeTheCurrentOne)
{
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    Key(Qt::Key_Insert);
    EXPECT_EQ(ds()->State(), dsInsert);
    // Two Downs had made index 2 current; the new row takes that index and Kunde 003 moves down to
    // 3.
    EXPECT_EQ(ds()->CurrentIndex(), 2);
    EXPECT_EQ(Row(adressen(), 2), QStringList(7, QString()));
    EXPECT_EQ(Row(adressen(), 3)[1], QStringLiteral("Kunde 003"));
    // The new row disappears on the way, so Down ends on the row that stood right behind it, again
    // at index 2.
    Key(Qt::Key_Down);
    EXPECT_EQ(ds()->State(), dsBrowse) << "moving off the untouched row drops it";
    EXPECT_EQ(Cell(1), QStringLiteral("Kunde 003"));
}

TEST_F(AddressGrid, CtrlDeleteAsksAndDeletesOnlyOnOk)
{
    // The search makes Meier current, the record with AdrNr 2001 that the counts below look for.
    FAdressen->suchADR->setText(QStringLiteral("Meier"));
    adressen()->setFocus();
    // Escape chooses Abbrechen, so the record must still be there; the second time Return presses
    // the default button, OK.
    QList<Box> boxes = Boxes(Qt::Key_Escape, [] { Key(Qt::Key_Delete, Qt::ControlModifier); });
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Bestätigung"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("Datensatz löschen?"));
    EXPECT_EQ(boxes[0].icon, QMessageBox::Question);
    EXPECT_EQ(boxes[0].buttons, (QStringList{"OK", "Abbrechen"}));
    EXPECT_EQ(boxes[0].defaultButton, QStringLiteral("OK"));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from tbl_Kunden_Adressen where AdrNr = 2001")), "1");
    EXPECT_EQ(Cell(1), QStringLiteral("Meier"));

    boxes = Boxes(Qt::Key_Return, [] { Key(Qt::Key_Delete, Qt::ControlModifier); });
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from tbl_Kunden_Adressen where AdrNr = 2001")), "0");
    EXPECT_EQ(Cell(1), QStringLiteral("Müller")) << "the next row is current";
    EXPECT_EQ(adressen()->model()->rowCount(), 123);
}

TEST_F(AddressGrid, CtrlDeleteOnARowBeingEditedDeletesIt)
{
    // The 9 replaces 1001 in the open editor while the file still has 1001. The delete must find
    // the row by its stored number, and the typed one must not be written on the way.
    Type(QStringLiteral("9"));
    ASSERT_EQ(ds()->State(), dsEdit);
    Boxes(Qt::Key_Return, [] { Key(Qt::Key_Delete, Qt::ControlModifier); });
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from tbl_Kunden_Adressen where AdrNr = 1001")), "0");
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from tbl_Kunden_Adressen where AdrNr = 9")), "0");
}

TEST_F(AddressGrid, TabMovesBetweenCellsAndRowsAndNeverLeavesTheGrid)
{
    // With seven columns, six Tabs lead from column 0 to 6, and the seventh goes on to column 0 of
    // the next record.
    for (int i = 0; i < 6; ++i)
        Key(Qt::Key_Tab);
    EXPECT_EQ(adressen()->SelectedIndex(), 6);
    Key(Qt::Key_Tab);
    EXPECT_EQ(adressen()->SelectedIndex(), 0);
    EXPECT_EQ(ds()->RecNo(), 2);
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(adressen()->SelectedIndex(), 6);
    EXPECT_EQ(ds()->RecNo(), 1);
    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_Home);
    // In the first cell of the first record there is nowhere to go back to, so the key has no
    // effect and the focus stays in the grid.
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(adressen()->SelectedIndex(), 0) << "nothing before the first cell";
    EXPECT_EQ(QApplication::focusWidget(), adressen());

    Key(Qt::Key_End, Qt::ControlModifier);
    Key(Qt::Key_End);
    Key(Qt::Key_Tab);
    EXPECT_EQ(ds()->State(), dsInsert) << "past the last cell a new row";
    EXPECT_EQ(adressen()->SelectedIndex(), 0);
}

TEST_F(AddressGrid, ColumnsMovedByTheUserChangeTheOrderOfTab)
{
    // Moves only the place on the screen, not the column numbers. The order seen is then 0, 6, 1,
    // 2, and Tab follows it from 0 to 6 and on to 1.
    adressen()->horizontalHeader()->moveSection(6, 1); // Ort now second
    Key(Qt::Key_Tab);
    EXPECT_EQ(adressen()->SelectedIndex(), 6);
    Key(Qt::Key_Tab);
    EXPECT_EQ(adressen()->SelectedIndex(), 1);
}

TEST_F(AddressGrid, TheFocusLeavingWritesTheEditorsText)
{
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    Type(QStringLiteral("abc"));
    FAdressen->suchADR->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(adressen()->EditorMode());
    EXPECT_EQ(data_->N_adressenNa3->AsString(), QStringLiteral("abc"));
    // Losing the focus takes the text into the field but does not post the row, which stays in
    // edit.
    EXPECT_EQ(ds()->State(), dsEdit);
}

TEST_F(AddressGrid, TextInTheEditorOfAMinimisedWindowIsStillPosted)
{
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    Type(QStringLiteral("bleibt"));
    FAdressen->showMinimized();
    // Called on the dataset itself, with no key or click in the grid, so the post has to fetch the
    // text from the open editor first.
    ds()->Next();
    EXPECT_EQ(Scalar(QStringLiteral("select Na3 from tbl_Kunden_Adressen where AdrNr = 1001")), "bleibt");
}

TEST_F(AddressGrid, MouseMovesToTheCellAndOpensTheEditorOnTheCurrentOne)
{
    // Row 3 counts from 0 and is record 4. The first click only makes the cell current; the
    // second, on the cell that is current by then, opens the editor.
    const QRect cell = adressen()->visualRect(adressen()->model()->index(3, 2));
    QTest::mouseClick(adressen()->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(ds()->RecNo(), 4);
    EXPECT_EQ(adressen()->SelectedIndex(), 2);
    EXPECT_FALSE(adressen()->EditorMode());
    QTest::mouseClick(adressen()->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_TRUE(adressen()->EditorMode());

    QHeaderView *indicator = adressen()->verticalHeader();
    // A click on the indicator, 3 pixels below the upper edge of row 6, makes record 7 current.
    QTest::mouseClick(indicator->viewport(), Qt::LeftButton, {},
                      QPoint(5, indicator->sectionViewportPosition(6) + 3));
    EXPECT_EQ(ds()->RecNo(), 7);
}

TEST_F(AddressGrid, ScrollBarShowsAndMovesTheCurrentRowAndTheRowsFollow)
{
    QScrollBar *bar = adressen()->verticalScrollBar();
    const int rows = adressen()->VisibleRowCount();
    ASSERT_GT(rows, 5);
    EXPECT_EQ(bar->minimum(), 0);
    // The bar stands for record positions and not for pixels or the top row: 124 records give 0 to
    // 123.
    EXPECT_EQ(bar->maximum(), 123);
    EXPECT_EQ(bar->pageStep(), rows);
    // Asks the style where an arrow, a page area or the thumb lies, so that the clicks do not
    // depend on one style's layout. The page areas and the thumb move with the value, so the place
    // is worked out anew for each click.
    const auto part = [bar](QStyle::SubControl control) {
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = bar->orientation();
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = option.sliderValue = bar->value();
        option.singleStep = bar->singleStep();
        option.pageStep = bar->pageStep();
        return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, control, bar);
    };
    const auto click = [&](QStyle::SubControl control) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, part(control).center());
    };
    // One notch of a common wheel is 120 units, and a negative delta scrolls down.
    const auto wheel = [this](int delta) {
        QWheelEvent event(QPointF(20, 20), adressen()->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(adressen()->viewport(), &event);
    };
    struct Step
    {
        const char *what;
        std::function<void()> act;
        int current;
    };
    // The expected indexes build on each other: 1, 2 and 1 by single rows, then with 10 visible
    // rows 11, 21 and back to 11.
    const Step steps[] = {
        {"a key", [] { Key(Qt::Key_Down); }, 1},
        {"the arrow down", [&] { click(QStyle::SC_ScrollBarAddLine); }, 2},
        {"the arrow up", [&] { click(QStyle::SC_ScrollBarSubLine); }, 1},
        {"a page down", [&] { click(QStyle::SC_ScrollBarAddPage); }, 1 + rows},
        {"another page down", [&] { click(QStyle::SC_ScrollBarAddPage); }, 1 + 2 * rows},
        {"a page up", [&] { click(QStyle::SC_ScrollBarSubPage); }, 1 + rows},
        {"the thumb dragged to the end",
         [&] {
             const QPoint thumb = part(QStyle::SC_ScrollBarSlider).center();
             QTest::mousePress(bar, Qt::LeftButton, {}, thumb);
             // The last pixel of the bar lies beyond where the thumb's middle can go, so the value
             // stops at its maximum.
             QTest::mouseMove(bar, QPoint(thumb.x(), bar->height() - 1));
             QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(thumb.x(), bar->height() - 1));
         },
         123},
        {"the bar set halfway", [&] { bar->setSliderPosition(60); }, 60},
        {"to the first row", [&] { bar->triggerAction(QAbstractSlider::SliderToMinimum); }, 0},
        {"the wheel", [&] { wheel(-120); }, 1},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(ds()->CurrentIndex(), s.current);
        EXPECT_EQ(bar->value(), s.current);
        EXPECT_EQ(adressen()->rowAt(0), ds()->WindowTop()) << "the rows follow the current one";
        // The moved row must also be wholly visible, so a current row that is right but scrolled
        // out of sight fails here.
        EXPECT_TRUE(adressen()->viewport()->rect().contains(adressen()->visualRect(adressen()->currentIndex())));
    }

    Key(Qt::Key_End, Qt::ControlModifier);
    Key(Qt::Key_Down);
    ASSERT_EQ(ds()->State(), dsInsert);
    EXPECT_EQ(bar->maximum(), 124) << "the new row at the end";
    EXPECT_EQ(bar->value(), 124);
}

TEST_F(AddressGrid, TheCurrentCellIsHighlightedOnlyWhileTheGridHasTheFocus)
{
    const QRect cell = adressen()->visualRect(adressen()->currentIndex());
    // Grabs the view anew at each call, so the calls before and after the change of focus give the
    // colour of their own moment.
    auto colour = [&] { return adressen()->viewport()->grab().toImage().pixelColor(cell.topLeft() + QPoint(2, 2)); };
    const QColor focused = colour();
    FAdressen->suchADR->setFocus();
    // Without the focus the cell has the ordinary background, the same as a cell that is not
    // current.
    EXPECT_EQ(colour(), adressen()->palette().color(QPalette::Base));
    EXPECT_NE(focused, colour());
}

namespace {

// Removes a column that the grid is set up to show, so one of its columns has no field behind it.
class ArticleWithoutEKMitt : public Grid
{
protected:
    QStringList Changes() const override
    {
        return {QStringLiteral("alter table tbl_Artikel_Extrakt drop column EKMitt")};
    }
};

} // namespace

TEST_F(ArticleWithoutEKMitt, AColumnWithoutFieldIsEmptyAndSkipped)
{
    // The title stays although the field is missing, so the columns after it keep their numbers.
    EXPECT_EQ(Titles(artikel()), (QStringList{"ArtNr", "SuchBeg", "KuBez1", "EKMitt", "VK0PreisNt"}));
    EXPECT_EQ(Row(artikel(), 0), (QStringList{"A0001", "(MEMO)", "Artikel 01", "", Local("2,00", "2.00")}));
    Activate(Fartikel);
    artikel()->setFocus();
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab);
    ASSERT_EQ(artikel()->SelectedIndex(), 2);
    // From column 2 this passes over 3, which has no field, and lands on 4.
    Key(Qt::Key_Tab);
    EXPECT_EQ(artikel()->SelectedIndex(), 4);
    // Left, unlike Tab, does stop on the column without a field, so the typing that follows shows
    // that no editor opens there.
    Key(Qt::Key_Left);
    Type(QStringLiteral("1"));
    EXPECT_FALSE(artikel()->EditorMode()) << "it cannot be edited";
    EXPECT_EQ(data_->N_Artikel->State(), dsBrowse);
    // The detail window has an edit for the same field, and the missing column is reported for
    // that one by name.
    EXPECT_EQ(detailError_, QStringLiteral("DBEdit5: Das Feld 'EKMitt' wurde nicht gefunden"));
}

TEST_F(Grid, AValueTypedInTheDetailWindowWinsOverTheGridsOlderEditorText)
{
    Activate(Fartikel);
    artikel()->setFocus();
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab);
    ASSERT_EQ(artikel()->SelectedField()->FieldName(), QStringLiteral("KuBez1"));
    // Stays in the grid's editor and is not confirmed with Return, so two texts for the same field
    // exist once the detail window is typed into.
    Type(QStringLiteral("grid"));
    ASSERT_TRUE(artikel()->EditorMode());

    Activate(Fartikeldetail);
    Fartikeldetail->DBEdit3->setFocus(Qt::TabFocusReason);
    Type(QStringLiteral("detail"));
    // Hands detail to the shared field. The grid's editor has to take it over, or the post below
    // could write the older text back.
    Key(Qt::Key_Tab);
    EXPECT_EQ(artikel()->InplaceEditor()->text(), QStringLiteral("detail")) << "the editor shows the newer value";
    QTest::mouseClick(Fartikeldetail->DBNavigator1->Button(TDBNavigator::nbNext), Qt::LeftButton);
    EXPECT_EQ(data_->N_Artikel->State(), dsBrowse);
    EXPECT_EQ(Scalar(QStringLiteral("select KuBez1 from tbl_Artikel_Extrakt where ArtNr = 'A0001'")), "detail");
}

TEST_F(Grid, LongTextCannotBeEditedInTheGrid)
{
    Activate(Fartikel);
    artikel()->setFocus();
    Key(Qt::Key_Right);
    ASSERT_EQ(artikel()->SelectedField()->FieldName(), QStringLiteral("SuchBeg"));
    // Tries both ways to open an editor, typing and F2; neither may open one or put the row into
    // edit.
    Type(QStringLiteral("a"));
    Key(Qt::Key_F2);
    EXPECT_FALSE(artikel()->EditorMode());
    EXPECT_EQ(data_->N_Artikel->State(), dsBrowse);
}

// The editor opens over the current cell, wherever that is in the view,
// in both grids and however it is opened.
TEST_F(Grid, TheEditorOpensOverTheCurrentCell)
{
    struct Case
    {
        const char *what;
        TDBGrid *grid;
        std::function<void()> reach; // with the focus in the grid
        std::function<void()> open;
    };
    const auto f2 = [] { Key(Qt::Key_F2); };
    const auto typing = [] { Type(QStringLiteral("7")); };
    // Returns a function that keeps its own copy of the count, because it is run later, from the
    // table of cases.
    const auto rowsDown = [](int rows) {
        return [rows] {
            for (int i = 0; i < rows; ++i)
                Key(Qt::Key_Down);
        };
    };
    // Taken from the grid's height, so the row lies in the middle of the view at any window size.
    const int middle = adressen()->VisibleRowCount() / 2;
    const std::vector<Case> cases{
        {"addresses, top row", adressen(), [] {}, f2},
        {"addresses, middle row", adressen(), rowsDown(middle), f2},
        {"addresses, last row", adressen(), [] { Key(Qt::Key_End, Qt::ControlModifier); }, f2},
        {"addresses, last row, last column scrolled to",
         adressen(), [] { Key(Qt::Key_End, Qt::ControlModifier); Key(Qt::Key_End); }, f2},
        {"addresses, last row, first column after scrolling back",
         adressen(), [] { Key(Qt::Key_End); Key(Qt::Key_Home); Key(Qt::Key_Right); }, f2},
        {"articles, found by a search", artikel(),
         [this] {
             Fartikel->suche->setText(QStringLiteral("Sch"));
             artikel()->setFocus();
         },
         typing},
        {"articles, bottom row of the view", artikel(), rowsDown(artikel()->VisibleRowCount() - 1), typing},
        {"articles, last column", artikel(), [] { Key(Qt::Key_End); }, f2},
    };
    // The grids keep their position from case to case: the one that scrolls back to the first
    // columns has no Ctrl+End, because the case before it ended on the last record.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The windows are of different classes, so the cast gives both branches of the conditional
        // the common type TForm.
        Activate(c.grid == adressen() ? static_cast<TForm *>(FAdressen) : Fartikel);
        c.grid->setFocus();
        // Runs only with the grid focused, since the keys in it go to the focus; the search case
        // takes the focus back itself.
        c.reach();
        c.open();
        ASSERT_TRUE(c.grid->EditorMode());
        const QRect cell = c.grid->visualRect(c.grid->currentIndex());
        EXPECT_TRUE(c.grid->viewport()->rect().intersects(cell)) << "the current cell is in view";
        // The editor ends one pixel before the cell at the right and at the bottom: a cell of
        // 100x20 gets an editor of 99x19 in the same corner.
        EXPECT_EQ(c.grid->InplaceEditor()->geometry(), cell.adjusted(0, 0, -1, -1));
        // The first Esc closes the editor, the second cancels an edit that typing may have begun,
        // so the next case can move without posting a 7.
        Key(Qt::Key_Escape);
        Key(Qt::Key_Escape);
    }
}
