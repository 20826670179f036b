#pragma once

#include "TForm.h"

// The article list window.
class TFartikel : public TForm
{
    Q_OBJECT
public:
    explicit TFartikel(QWidget *owner);
};

extern TFartikel *Fartikel;
