#include "ARtikeldetail.h"

TFartikeldetail *Fartikeldetail = nullptr;

TFartikeldetail::TFartikeldetail(QWidget *owner) : TForm(owner)
{
    setWindowTitle(QStringLiteral("Fartikeldetail"));
    SetPosition(poScreenCenter);
    resize(291, 362);
}
