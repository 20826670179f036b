#pragma once

#include "TForm.h"

// The address list window.
class TFAdressen : public TForm
{
    Q_OBJECT
public:
    explicit TFAdressen(QWidget *owner);
};

extern TFAdressen *FAdressen;
