#include "ZelmArtikel.h"

TFartikel *Fartikel = nullptr;

TFartikel::TFartikel(QWidget *owner) : TForm(owner)
{
    setWindowTitle(QStringLiteral("Artikel"));
    SetPosition(poDefault);
}
