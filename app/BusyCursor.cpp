/*
 * Pushes and pops one wait cursor on Qt's stack of override cursors.
 */
#include "app/BusyCursor.h"

#include <QApplication>

void BusyCursor::waitBegins()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void BusyCursor::waitEnds()
{
    QApplication::restoreOverrideCursor();
}
