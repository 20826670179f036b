#include "ZelmAdressen.h"

#include "FindFirstMatch.h"
#include "Guard.h"
#include "RadioGroup.h"
#include "Zelmdata.h"

#include <QVBoxLayout>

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

    Panel1 = new QFrame(client);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAccessibleName(QStringLiteral("Suchleiste"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(1);
    Panel1->setFixedHeight(Scaled(31));

    DBNavigator1 = new TDBNavigator(Panel1);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    Place(DBNavigator1, 5, 5, 80, 18);
    DBNavigator1->SetDataSource(Data->Adressen1);

    Label1 = new QLabel(QStringLiteral("Suche"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Place(Label1, 115, 10, 31, 13);
    Label1->adjustSize();

    suchADR = new QLineEdit(Panel1);
    suchADR->setObjectName(QStringLiteral("suchADR"));
    suchADR->setAccessibleName(QStringLiteral("Suche"));
    Place(suchADR, 160, 5, 121, 21);
    connect(suchADR, &QLineEdit::textChanged, this, Slot([this] { suchADRChange(suchADR); }));

    Name = new QRadioButton(QStringLiteral("Name"), Panel1);
    Name->setObjectName(QStringLiteral("Name"));
    Place(Name, 285, 10, 51, 17);
    Name->setChecked(true);

    Kdnr = new QRadioButton(QStringLiteral("Kdnr"), Panel1);
    Kdnr->setObjectName(QStringLiteral("Kdnr"));
    Place(Kdnr, 335, 10, 46, 17);

    MakeRadioGroup({Name, Kdnr});

    auto *layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(DBGrid1, 1);

    setTabOrder(DBGrid1, suchADR);
    setTabOrder(suchADR, Name);
    setTabOrder(Name, Kdnr);
}

void TFAdressen::suchADRChange(QObject *)
{
    const QString text = suchADR->text();
    if (text.isEmpty())
        return;
    const QString key = Name->isChecked() ? QStringLiteral("Na2") : QStringLiteral("adrnr");
    FindFirstMatch(Data->N_adressen, key, text, true);
}
