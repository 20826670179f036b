#pragma once

#include "windows/TDBGrid.h"
#include "windows/TDBNavigator.h"
#include "windows/TForm.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

// The address list window: all customer addresses in a grid, a navigator,
// and a search box that moves to the first address whose name or customer
// number matches what is typed.
class TFAdressen : public TForm
{
    Q_OBJECT
public:
    explicit TFAdressen(QWidget *owner);

    TDBGrid *DBGrid1;
    QFrame *Panel1;
    TDBNavigator *DBNavigator1;
    QLabel *Label1;
    QLineEdit *suchADR;
    QRadioButton *Name;
    QRadioButton *Kdnr;

    void suchADRChange(QObject *sender);
};

extern TFAdressen *FAdressen;
