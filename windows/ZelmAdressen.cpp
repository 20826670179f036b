/*
 * Builds the address window and searches it as the user types. Grid and navigator share the source
 * Data->Adressen1, while the search runs on Data->N_adressen with the field chosen by the radio
 * buttons. Data must be set up before the window is constructed, because the constructor reads its
 * members.
 */
#include "windows/ZelmAdressen.h"

#include "data/FindFirstMatch.h"
#include "data/module/Zelmdata.h"
#include "windows/Guard.h"
#include "windows/SearchBar.h"

// Null at the start; the constructor does not set it, so whoever creates the window assigns it.
TFAdressen *FAdressen = nullptr;

TFAdressen::TFAdressen(QWidget *owner) : TForm(owner)
{
    setObjectName(QStringLiteral("FAdressen"));
    setWindowTitle(QStringLiteral("Adressen"));
    SetPosition(poDefault);

    QWidget *client = Client();
    DBGrid1 = new TDBGrid(client);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAccessibleName(QStringLiteral("Adressenliste"));
    // Widths are designed pixels, scaled by the form's font as it is now: 43 becomes 53 at a text
    // height of 16.
    DBGrid1->SetColumns({
        {QStringLiteral("AdrNr"), QString(), Scaled(43)},
        {QStringLiteral("Na2"), QStringLiteral("Name"), Scaled(190)},
        {QStringLiteral("Na3"), QStringLiteral("Name2"), Scaled(148)},
        {QStringLiteral("LandKennz"), QStringLiteral("Land"), Scaled(29)},
        {QStringLiteral("Str"), QStringLiteral("Straße"), Scaled(168)},
        {QStringLiteral("PLZ"), QString(), Scaled(41)},
        {QStringLiteral("Ort"), QString(), Scaled(166)},
    });
    DBGrid1->SetDataSource(Data->Adressen1);

    SearchBar bar(*this, client);
    Panel1 = bar.Panel();

    DBNavigator1 = new TDBNavigator(Panel1);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    Place(DBNavigator1, 5, 5, 80, 18);
    DBNavigator1->SetDataSource(Data->Adressen1);

    suchADR = bar.AddBox(115, QStringLiteral("suchADR"));
    Label1 = bar.Label();
    // textChanged also fires when code sets the text, so such a change searches too.
    connect(suchADR, &QLineEdit::textChanged, this, Slot([this] { suchADRChange(suchADR); }));

    const auto keys = bar.AddKeys({
        {QStringLiteral("Name"), QStringLiteral("Name"), 285, 10, 51, true},
        {QStringLiteral("Kdnr"), QStringLiteral("Kdnr"), 335, 10, 46, false},
    });
    Name = keys[0];
    Kdnr = keys[1];

    bar.StackAbove(DBGrid1);

    // TForm looks for its first tab stop along this chain, so the order also affects where the
    // focus goes on first activation.
    setTabOrder(DBGrid1, suchADR);
    setTabOrder(suchADR, Name);
    setTabOrder(Name, Kdnr);
}

void TFAdressen::suchADRChange(QObject *)
{
    const QString text = suchADR->text();
    // Clearing the box starts no search and leaves the current row alone.
    if (text.isEmpty())
        return;
    const QString key = Name->isChecked() ? QStringLiteral("Na2") : QStringLiteral("adrnr");
    FindFirstMatch(Data->N_adressen, key, text, true);
}
