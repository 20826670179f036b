#include "ZelmAdressen.h"

TFAdressen *FAdressen = nullptr;

TFAdressen::TFAdressen(QWidget *owner) : TForm(owner)
{
    setWindowTitle(QStringLiteral("Adressen"));
    SetPosition(poDefault);
}
