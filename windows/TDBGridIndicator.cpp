/*
 * Draws the grid's row strip and turns presses on it into row requests. The strip keeps no row or
 * state of its own: paintSection asks Current whenever a section is drawn, so the owner has to
 * supply that function and repaint the strip when its answer changes. The mouse handlers bypass
 * QHeaderView, and RowPressed carries the chosen row out.
 */
#include "windows/TDBGridIndicator.h"

#include "windows/Guard.h"

#include <QMouseEvent>
#include <QPainter>

TDBGridIndicator::TDBGridIndicator(QWidget *parent) : QHeaderView(Qt::Vertical, parent)
{
    setFixedWidth(IndicatorWidth);
    setSectionsClickable(false);
    setSectionsMovable(false);
    setHighlightSections(false);
    setSectionResizeMode(QHeaderView::Fixed);
}

QSize TDBGridIndicator::sizeHint() const
{
    // Replaces the width QHeaderView would work out from its section texts.
    return {IndicatorWidth, QHeaderView::sizeHint().height()};
}

void TDBGridIndicator::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    // The style leaves the painter clipped to nothing after a section.
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    // Calling an empty std::function would throw, so until Current is set the sections stay plain.
    if (!Current)
        return;
    const auto [row, state] = Current();
    // A row of -1 matches no section, so nothing is marked then.
    if (logicalIndex != row || state == dsInactive)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    const QColor ink = palette().color(QPalette::ButtonText);
    // The marks are drawn as offsets from the centre: in a section 11 pixels wide starting at x 0
    // the centre is x 5, and the asterisk's arms reach from 2 to 8.
    const QPoint c = rect.center();
    switch (state) {
    case dsBrowse:
        painter->setPen(Qt::NoPen);
        painter->setBrush(ink);
        painter->drawPolygon(QPolygon({QPoint(c.x() - 2, c.y() - 4), QPoint(c.x() + 2, c.y()),
                                       QPoint(c.x() - 2, c.y() + 4)}));
        break;
    case dsEdit:
        painter->setPen(ink);
        painter->drawLine(c.x(), c.y() - 4, c.x(), c.y() + 4);
        painter->drawLine(c.x() - 2, c.y() - 5, c.x() - 1, c.y() - 5);
        painter->drawLine(c.x() + 1, c.y() - 5, c.x() + 2, c.y() - 5);
        painter->drawLine(c.x() - 2, c.y() + 5, c.x() - 1, c.y() + 5);
        painter->drawLine(c.x() + 1, c.y() + 5, c.x() + 2, c.y() + 5);
        break;
    case dsInsert:
        painter->setPen(ink);
        painter->drawLine(c.x(), c.y() - 3, c.x(), c.y() + 3);
        painter->drawLine(c.x() - 3, c.y(), c.x() + 3, c.y());
        painter->drawLine(c.x() - 2, c.y() - 2, c.x() + 2, c.y() + 2);
        painter->drawLine(c.x() - 2, c.y() + 2, c.x() + 2, c.y() - 2);
        break;
    case dsInactive:
        break;
    }
    painter->restore();
}

// Rows have a fixed height: a press only picks a row, it never resizes.
void TDBGridIndicator::mousePressEvent(QMouseEvent *event)
{
    Guard([&] {
        if (event->button() == Qt::LeftButton) {
            // Below the last row logicalIndexAt gives -1, and the press asks for nothing.
            const int row = logicalIndexAt(event->position().toPoint());
            if (row >= 0)
                emit RowPressed(row);
        }
        event->accept();
    });
}

void TDBGridIndicator::mouseMoveEvent(QMouseEvent *event) { event->accept(); }
void TDBGridIndicator::mouseReleaseEvent(QMouseEvent *event) { event->accept(); }
void TDBGridIndicator::mouseDoubleClickEvent(QMouseEvent *event) { event->accept(); }
