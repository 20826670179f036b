#pragma once

#include "data/TDataSet.h"

#include <QHeaderView>
#include <functional>

// The grid's indicator column: a narrow strip left of the cells that marks
// the current row only, with a triangle while browsing, an I-beam while the
// row is being edited and an asterisk while a new row is being inserted.
// A press on it asks for that row (RowPressed).
class TDBGridIndicator : public QHeaderView
{
    Q_OBJECT
public:
    explicit TDBGridIndicator(QWidget *parent);

    static constexpr int IndicatorWidth = 11;

    // The marked row (a display position, -1: none) and the state to show.
    std::function<std::pair<int, TDataSetState>()> Current;

    QSize sizeHint() const override;

signals:
    void RowPressed(int row);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};
