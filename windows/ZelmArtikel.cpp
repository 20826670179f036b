/*
 * Builds the article window, whose search box looks for a match on every change of its text. Grid
 * and navigator share Data->Artikel1; the search goes to Data->N_Artikel, by short description or
 * article number. As the constructor reads Data's members, Data has to exist first.
 */
#include "windows/ZelmArtikel.h"

#include "data/FindFirstMatch.h"
#include "data/module/Zelmdata.h"
#include "windows/Guard.h"
#include "windows/SearchBar.h"

TFartikel *Fartikel = nullptr;

TFartikel::TFartikel(QWidget *owner) : TForm(owner)
{
    setObjectName(QStringLiteral("Fartikel"));
    setWindowTitle(QStringLiteral("Artikel"));
    SetPosition(poDefault);

    QWidget *client = Client();
    SearchBar bar(*this, client);
    Panel1 = bar.Panel();

    DBNavigator1 = new TDBNavigator(Panel1);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    Place(DBNavigator1, 15, 5, 80, 18);
    DBNavigator1->SetDataSource(Data->Artikel1);

    DBGrid1 = new TDBGrid(client);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAccessibleName(QStringLiteral("Artikelliste"));
    std::vector<TColumn> columns;
    // The columns differ only in their field, so one designed width of 120 serves them all; at a
    // text height of 16 it becomes 148.
    for (const char *field : {"ArtNr", "SuchBeg", "KuBez1", "EKMitt", "VK0PreisNt"})
        columns.push_back({QString::fromLatin1(field), QString(), Scaled(120)});
    DBGrid1->SetColumns(columns);
    DBGrid1->SetDataSource(Data->Artikel1);

    suche = bar.AddBox(110, QStringLiteral("suche"));
    Label1 = bar.Label();
    connect(suche, &QLineEdit::textChanged, this, Slot([this] { sucheChange(suche); }));

    const auto keys = bar.AddKeys({
        {QStringLiteral("artnr"), QStringLiteral("Artnr"), 395, 5, 56, false},
        {QStringLiteral("kubez"), QStringLiteral("Kurzbezeichnung"), 285, 5, 113, true},
    });
    // The indexes follow the order of the list above; reordering it would swap the two buttons and
    // with them the searched field.
    artnr = keys[0];
    kubez = keys[1];

    bar.StackAbove(DBGrid1);

    // The grid comes last here, so Tab passes from the search box through both keys before
    // reaching it.
    setTabOrder(suche, artnr);
    setTabOrder(artnr, kubez);
    setTabOrder(kubez, DBGrid1);
}

void TFartikel::sucheChange(QObject *)
{
    const QString text = suche->text();
    if (text.isEmpty())
        return;
    // The choice is read at each search, so a newly selected key applies from the next change of
    // the text.
    const QString key = kubez->isChecked() ? QStringLiteral("KuBez1") : QStringLiteral("artnr");
    FindFirstMatch(Data->N_Artikel, key, text, true);
}
