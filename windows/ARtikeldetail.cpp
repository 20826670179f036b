/*
 * Builds the detail window in its constructor: a scrolling page with a navigator on top and five
 * labelled controls at fixed, font-scaled places. Navigator and fields share the data source
 * Data->Artikel1, so Data must exist before the window is created. After that the binding does the
 * work, and the window needs no code of its own to follow the current row.
 */
#include "windows/ARtikeldetail.h"

#include "data/module/Zelmdata.h"

#include <QScrollArea>
#include <QVBoxLayout>

// The constructor does not set this; it stays null until the creator of the window assigns it.
TFartikeldetail *Fartikeldetail = nullptr;

TFartikeldetail::TFartikeldetail(QWidget *owner) : TForm(owner)
{
    setObjectName(QStringLiteral("Fartikeldetail"));
    setWindowTitle(QStringLiteral("Fartikeldetail"));
    SetPosition(poScreenCenter);
    // The stored outer size; its client part (283 × 335) grows with the font.
    resize(291 + Scaled(283) - 283, 362 + Scaled(335) - 335);

    // The window scrolls when it is made smaller than its fields.
    auto *scroller = new QScrollArea(Client());
    scroller->setFrameShape(QFrame::NoFrame);
    // Keeps the scroll area itself out of the tab order.
    scroller->setFocusPolicy(Qt::NoFocus);
    scroller->setWidgetResizable(true);
    auto *page = new QWidget;
    // Just encloses the fields: 10 + 220 = 230 wide, and the last one ends at 295 + 21 = 316.
    // Below this size scroll bars appear.
    page->setMinimumSize(Scaled(230), Scaled(316));
    scroller->setWidget(page);
    auto *clientLayout = new QVBoxLayout(Client());
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->addWidget(scroller);

    Panel1 = new QFrame(page);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAccessibleName(QStringLiteral("Navigationsleiste"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(1);
    Panel1->setFixedHeight(Scaled(31));
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(Panel1);
    // Takes up the height below the panel and so keeps it at the top; the fields are not in the
    // layout.
    pageLayout->addStretch(1);

    DBNavigator1 = new TDBNavigator(Panel1);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    Place(DBNavigator1, 15, 5, 80, 18);
    DBNavigator1->SetDataSource(Data->Artikel1);

    // Each label carries its field's name and names the control below it.
    auto field = [&](QLabel *&label, const char *labelName, auto *&control, const char *controlName,
                     const char *fieldName, int labelTop, int labelWidth, int top, int height) {
        const QString caption = QString::fromLatin1(fieldName);
        label = new QLabel(caption, page);
        label->setObjectName(QString::fromLatin1(labelName));
        Place(label, 10, labelTop, labelWidth, 13);
        label->adjustSize(); // as wide as its text in the font at hand
        // The type follows from the pointer passed in: a TDBMemo for DBMemo1, a TDBEdit for the
        // others.
        control = new std::remove_reference_t<decltype(*control)>(page);
        control->setObjectName(QString::fromLatin1(controlName));
        control->setAccessibleName(caption);
        Place(control, 10, top, 220, height);
        label->setBuddy(control);
        control->SetDataField(caption);
        control->SetDataSource(Data->Artikel1);
    };
    // The label widths given here do not last, as adjustSize replaces them.
    field(Label2, "Label2", DBEdit2, "DBEdit2", "ArtNr", 40, 24, 55, 21);
    field(Label3, "Label3", DBMemo1, "DBMemo1", "SuchBeg", 85, 44, 100, 89);
    field(Label4, "Label4", DBEdit3, "DBEdit3", "KuBez1", 195, 37, 210, 21);
    field(Label5, "Label5", DBEdit4, "DBEdit4", "VK0PreisNt", 235, 54, 250, 21);
    field(Label8, "Label8", DBEdit5, "DBEdit5", "EKMitt", 280, 31, 295, 21);

    setTabOrder(DBEdit2, DBMemo1);
    setTabOrder(DBMemo1, DBEdit3);
    setTabOrder(DBEdit3, DBEdit4);
    setTabOrder(DBEdit4, DBEdit5);
}
