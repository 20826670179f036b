#pragma once

#include "windows/TForm.h"

// A child window with nothing of its own beyond its caption and placement.
class ProbeForm : public TForm
{
public:
    ProbeForm(QWidget *owner, const QString &caption, TPosition position = poDefault) : TForm(owner)
    {
        setWindowTitle(caption);
        SetPosition(position);
    }
};
