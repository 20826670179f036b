/*
 * Checks what becomes of unposted edits when the program ends: by closing the frame, at log-off,
 * or by destroying the data module. Each test gets a fresh SQLite file, a data module opened on it
 * and a visible frame, edits through the module's fields, and then reads the file directly to see
 * what was really stored. The length check on PLZ is the means by which the tests have a post
 * refused.
 */
#include "app/Main.h"
#include "data/module/Zelmdata.h"
#include "tests/support/SeenBox.h"
#include "tests/support/SqliteFile.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The data module over a small file and the frame, as the program has them.
class EndOfRun : public ::testing::Test
{
protected:
    QTemporaryDir dir_;
    // Built from dir_, so it must stay declared after it: members are initialised in the order of
    // declaration.
    QString file_ = dir_.filePath(QStringLiteral("e.sqlite"));
    std::unique_ptr<TData> data_;
    std::unique_ptr<TFmain> frame_;

    void SetUp() override
    {
        // One row in each table is enough to edit. PLZ takes at most five characters, so '10115'
        // is accepted and '123456' refused.
        makeSqliteFile(
            file_,
            {
                QStringLiteral("create table K (AdrNr BIGINT primary key, Na2 NVARCHAR(150), Na3 NVARCHAR(150),"
                               " StdReKz NVARCHAR(50), LiefBed NTEXT, LandKennz NVARCHAR(150), Str NVARCHAR(150),"
                               " PLZ NVARCHAR(150) check (length(PLZ) <= 5), Ort NVARCHAR(150))"),
                QStringLiteral("create view V_Alle_Kunden_Adressen_MUV as select * from K"),
                QStringLiteral(
                    "create table tbl_Artikel_Extrakt (ArtNr NVARCHAR(20) primary key, KuBez1 NVARCHAR(80))"),
                QStringLiteral("insert into K (AdrNr, Na2, PLZ) values (1, 'Müller', '10115')"),
                QStringLiteral("insert into tbl_Artikel_Extrakt values ('A', 'Schraube')"),
            });
        ConnectionSettings s;
        s.demo = false;
        s.catalog = file_;
        data_ = std::make_unique<TData>(nullptr, s);
        // No CreateForm is at work here, so the fixture does its steps by hand: the global is set,
        // then OnCreate is called, and the check after it confirms that the address data is open.
        Data = data_.get();
        data_->OnCreate(data_.get());
        ASSERT_TRUE(data_->N_adressen->Active());
        frame_ = std::make_unique<TFmain>(nullptr);
        frame_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
    }
    void TearDown() override
    {
        // The frame goes before the data module, the same order as at the end of a real run, and
        // the global is cleared so that it does not dangle.
        frame_.reset();
        data_.reset();
        Data = nullptr;
    }
    // The value comes back as text, with a database null as "NULL".
    QByteArray db(const char *sql) { return scalar(file_, QString::fromUtf8(sql)); }
};

} // namespace

TEST_F(EndOfRun, ClosingTheFramePostsAPendingChange)
{
    data_->N_adressen->Edit();
    data_->N_adressenOrt->SetText(QStringLiteral("Berlin"));
    data_->N_Artikel->Edit(); // unchanged: cancelled
    EXPECT_TRUE(BoxesShownBy([&] { frame_->close(); }).isEmpty());
    EXPECT_FALSE(frame_->isVisible());
    EXPECT_EQ(db("select Ort from K"), "Berlin");
    EXPECT_EQ(data_->N_adressen->State(), dsBrowse);
    EXPECT_EQ(data_->N_Artikel->State(), dsBrowse);
}

TEST_F(EndOfRun, ARefusedPostKeepsTheProgramOpen)
{
    data_->N_adressen->Edit();
    data_->N_adressenPLZ->SetText(QStringLiteral("123456"));
    const QList<SeenBox> boxes = BoxesShownBy([&] { frame_->close(); });
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, QStringLiteral("CHECK constraint failed: length(PLZ) <= 5."));
    // The refused post stops the close: the frame stays, and the record is still being edited with
    // the rejected text, so the user can correct it.
    EXPECT_TRUE(frame_->isVisible());
    EXPECT_EQ(data_->N_adressen->State(), dsEdit);
    EXPECT_EQ(data_->N_adressenPLZ->AsString(), QStringLiteral("123456"));
    // Corrected, the next close posts and ends.
    data_->N_adressenPLZ->SetText(QStringLiteral("12345"));
    EXPECT_TRUE(BoxesShownBy([&] { frame_->close(); }).isEmpty());
    EXPECT_FALSE(frame_->isVisible());
    EXPECT_EQ(db("select PLZ from K"), "12345");
}

TEST_F(EndOfRun, AtLogOffARefusedChangeIsGivenUp)
{
    data_->N_adressen->Edit();
    data_->N_adressenPLZ->SetText(QStringLiteral("123456"));
    // Nobody can answer a box at log-off, so the refused edit is dropped and the stored '10115'
    // stays; the valid change further down is posted by the same call.
    data_->CompletePendingChangesUnattended();
    EXPECT_EQ(data_->N_adressen->State(), dsBrowse);
    EXPECT_EQ(db("select PLZ from K"), "10115");
    data_->N_adressen->Edit();
    data_->N_adressenNa2->SetText(QStringLiteral("Maier"));
    data_->CompletePendingChangesUnattended();
    EXPECT_EQ(db("select Na2 from K"), "Maier");
}

TEST_F(EndOfRun, DestroyingTheDataModuleStillNeverPosts)
{
    data_->N_adressen->Edit();
    data_->N_adressenOrt->SetText(QStringLiteral("Köln"));
    // Destroyed without a close of the frame beforehand, so nothing has asked for a post and Ort
    // keeps the null it was inserted with.
    data_.reset();
    Data = nullptr;
    EXPECT_EQ(db("select Ort from K"), "NULL");
}
