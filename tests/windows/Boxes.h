#pragma once

#include <QMessageBox>
#include <QStringList>
#include <functional>

// A modal message box that showed while an action ran.
struct Box
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString defaultButton;
};

// Runs action; every message box that shows meanwhile is recorded and then
// answered with the key (Enter: the default button, Escape: the escape one).
QList<Box> BoxesAnswered(Qt::Key answer, const std::function<void()> &action);
