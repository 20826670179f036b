#include "ZelmArtikel.h"

#include "FindFirstMatch.h"
#include "Guard.h"
#include "RadioGroup.h"
#include "Zelmdata.h"

#include <QVBoxLayout>

TFartikel *Fartikel = nullptr;

TFartikel::TFartikel(QWidget *owner) : TForm(owner)
{
    setObjectName(QStringLiteral("Fartikel"));
    setWindowTitle(QStringLiteral("Artikel"));
    SetPosition(poDefault);

    QWidget *client = Client();
    Panel1 = new QFrame(client);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAccessibleName(QStringLiteral("Suchleiste"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(1);
    Panel1->setFixedHeight(Scaled(31));

    DBNavigator1 = new TDBNavigator(Panel1);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    Place(DBNavigator1, 15, 5, 80, 18);
    DBNavigator1->SetDataSource(Data->Artikel1);

    DBGrid1 = new TDBGrid(client);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAccessibleName(QStringLiteral("Artikelliste"));
    std::vector<TColumn> columns;
    for (const char *field : {"ArtNr", "SuchBeg", "KuBez1", "EKMitt", "VK0PreisNt"})
        columns.push_back({QString::fromLatin1(field), QString(), Scaled(120)});
    DBGrid1->SetColumns(columns);
    DBGrid1->SetDataSource(Data->Artikel1);

    Label1 = new QLabel(QStringLiteral("Suche"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Place(Label1, 110, 10, 31, 13);
    Label1->adjustSize();

    suche = new QLineEdit(Panel1);
    suche->setObjectName(QStringLiteral("suche"));
    suche->setAccessibleName(QStringLiteral("Suche"));
    Place(suche, 160, 5, 121, 21);
    connect(suche, &QLineEdit::textChanged, this, Slot([this] { sucheChange(suche); }));

    artnr = new QRadioButton(QStringLiteral("Artnr"), Panel1);
    artnr->setObjectName(QStringLiteral("artnr"));
    Place(artnr, 395, 5, 56, 17);

    kubez = new QRadioButton(QStringLiteral("Kurzbezeichnung"), Panel1);
    kubez->setObjectName(QStringLiteral("kubez"));
    Place(kubez, 285, 5, 113, 17);
    kubez->setChecked(true);

    MakeRadioGroup({artnr, kubez});

    auto *layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(DBGrid1, 1);

    setTabOrder(suche, artnr);
    setTabOrder(artnr, kubez);
    setTabOrder(kubez, DBGrid1);
}

void TFartikel::sucheChange(QObject *)
{
    const QString text = suche->text();
    if (text.isEmpty())
        return;
    const QString key = kubez->isChecked() ? QStringLiteral("KuBez1") : QStringLiteral("artnr");
    FindFirstMatch(Data->N_Artikel, key, text, true);
}
