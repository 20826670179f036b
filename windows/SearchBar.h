#pragma once

#include <QString>
#include <initializer_list>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;
class TForm;

// The bar above a list window's grid: a raised panel "Suchleiste" holding
// the label "Suche", the search box beside it and the radio buttons that
// choose what the box searches by. The window puts its navigator in the
// panel and sets the tab order; places are the form's designed ones.
class SearchBar
{
public:
    struct Key
    {
        QString name, caption;
        int left, top, width;
        bool checked;
    };

    SearchBar(const TForm &form, QWidget *client);

    QFrame *Panel() const { return panel_; }
    QLabel *Label() const { return label_; }
    // The label at labelLeft and the box, named `name`, to its right.
    QLineEdit *AddBox(int labelLeft, const QString &name);
    // The buttons in the order given, one radio group.
    std::vector<QRadioButton *> AddKeys(std::initializer_list<Key> keys);
    // The panel on top of the client, the grid below it taking the rest.
    void StackAbove(QWidget *grid);

private:
    const TForm &form_;
    QWidget *client_;
    QFrame *panel_;
    QLabel *label_ = nullptr;
};
