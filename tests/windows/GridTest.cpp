#include "Boxes.h"
#include "TDBGridIndicator.h"
#include "WindowFixture.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

namespace {

QStringList Titles(const TDBGrid *grid)
{
    QStringList titles;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        titles << grid->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return titles;
}

QStringList Row(const TDBGrid *grid, int row)
{
    QStringList cells;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        cells << grid->model()->index(row, c).data().toString();
    return cells;
}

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
    EXPECT_EQ(Row(artikel(), 0), (QStringList{"A0001", "(MEMO)", "Artikel 01", "1,5000", "2,00"}));
    EXPECT_EQ(Row(artikel(), 1)[1], QStringLiteral("(Memo)")) << "a null long text";
    const auto align = [&](int column) {
        return artikel()->model()->index(0, column).data(Qt::TextAlignmentRole).value<Qt::Alignment>()
            & Qt::AlignHorizontal_Mask;
    };
    EXPECT_EQ(align(0), Qt::AlignLeft);
    EXPECT_EQ(align(3), Qt::AlignRight);
    EXPECT_EQ(artikel()->verticalHeader()->width(), 11);
}
