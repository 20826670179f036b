#pragma once

#include "TForm.h"

// The article detail window: the current article's fields.
class TFartikeldetail : public TForm
{
    Q_OBJECT
public:
    explicit TFartikeldetail(QWidget *owner);
};

extern TFartikeldetail *Fartikeldetail;
