/*
 * Builds a search bar and stacks it over a grid. The constructor makes the panel, AddBox and
 * AddKeys fill it, and StackAbove lays out the client. Label() gives null until AddBox has run.
 */
#include "windows/SearchBar.h"

#include "windows/RadioGroup.h"
#include "windows/TForm.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

SearchBar::SearchBar(const TForm &form, QWidget *client) : form_(form), client_(client), panel_(new QFrame(client))
{
    panel_->setObjectName(QStringLiteral("Panel1"));
    panel_->setAccessibleName(QStringLiteral("Suchleiste"));
    panel_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel_->setLineWidth(1);
    panel_->setFixedHeight(form_.Scaled(31));
}

QLineEdit *SearchBar::AddBox(int labelLeft, const QString &name)
{
    label_ = new QLabel(QStringLiteral("Suche"), panel_);
    label_->setObjectName(QStringLiteral("Label1"));
    form_.Place(label_, labelLeft, 10, 31, 13);
    // The text's width depends on the font, so the label's own size hint replaces the designed
    // size.
    label_->adjustSize();

    auto *box = new QLineEdit(panel_);
    box->setObjectName(name);
    box->setAccessibleName(QStringLiteral("Suche"));
    form_.Place(box, 160, 5, 121, 21);
    return box;
}

std::vector<QRadioButton *> SearchBar::AddKeys(std::initializer_list<Key> keys)
{
    std::vector<QRadioButton *> buttons;
    for (const Key &key : keys) {
        auto *b = buttons.emplace_back(new QRadioButton(key.caption, panel_));
        b->setObjectName(key.name);
        form_.Place(b, key.left, key.top, key.width, 17);
        b->setChecked(key.checked);
    }
    // Comes after setChecked, since the starting focus policies are taken from the checked states.
    MakeRadioGroup(buttons);
    return buttons;
}

void SearchBar::StackAbove(QWidget *grid)
{
    // The layout installs itself on client_, which must not have another one yet.
    auto *layout = new QVBoxLayout(client_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel_);
    layout->addWidget(grid, 1);
}
