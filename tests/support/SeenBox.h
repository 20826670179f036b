#pragma once

#include <QMessageBox>
#include <QStringList>
#include <functional>

// What a modal message box showed while an action ran.
struct SeenBox
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString parentWindow; // title of the window it belongs to, if any
};

// Runs action; every message box that becomes the active modal widget
// meanwhile is recorded and then answered with Enter, as a user would.
QList<SeenBox> BoxesShownBy(const std::function<void()> &action);
