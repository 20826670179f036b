#pragma once

#include "windows/TDBEdit.h"
#include "windows/TDBMemo.h"
#include "windows/TDBNavigator.h"
#include "windows/TForm.h"

#include <QFrame>
#include <QLabel>

// The article detail window: five fields of the current article, one below
// the other, with a navigator above them. All of it is bound to the article
// list's data source, so it always shows the article list's current row.
class TFartikeldetail : public TForm
{
    Q_OBJECT
public:
    explicit TFartikeldetail(QWidget *owner);

    QFrame *Panel1;
    TDBNavigator *DBNavigator1;
    QLabel *Label2;
    TDBEdit *DBEdit2;
    QLabel *Label3;
    TDBMemo *DBMemo1;
    QLabel *Label4;
    TDBEdit *DBEdit3;
    QLabel *Label5;
    TDBEdit *DBEdit4;
    QLabel *Label8;
    TDBEdit *DBEdit5;
};

extern TFartikeldetail *Fartikeldetail;
