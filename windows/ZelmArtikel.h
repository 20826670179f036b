#pragma once

#include "windows/TDBGrid.h"
#include "windows/TDBNavigator.h"
#include "windows/TForm.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

// The article list window: all articles in a grid, a navigator, and a
// search box that moves to the first article whose short description or
// article number matches what is typed.
class TFartikel : public TForm
{
    Q_OBJECT
public:
    explicit TFartikel(QWidget *owner);

    QFrame *Panel1;
    TDBNavigator *DBNavigator1;
    TDBGrid *DBGrid1;
    QLabel *Label1;
    QLineEdit *suche;
    QRadioButton *artnr;
    QRadioButton *kubez;

    void sucheChange(QObject *sender);
};

extern TFartikel *Fartikel;
