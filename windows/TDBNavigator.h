#pragma once

#include "TDataSource.h"

#include <QPointer>
#include <QWidget>
#include <array>

class QToolButton;

// Four flat buttons that move a data source's data set to its first,
// previous, next and last row, acting when the mouse button is released over
// them. Held down, previous and next repeat after 400 ms and then every
// 100 ms while the pointer stays on them. They are enabled by the data set's
// markers and all disabled while it is closed. The navigator never takes
// the focus and shows no tooltips.
class TDBNavigator : public QWidget
{
    Q_OBJECT
public:
    enum TNavigateBtn { nbFirst, nbPrior, nbNext, nbLast };

    explicit TDBNavigator(QWidget *parent);

    TDataSource *DataSource() const { return source_; }
    void SetDataSource(TDataSource *source);

    QToolButton *Button(TNavigateBtn button) const { return buttons_[button]; }
    void BtnClick(TNavigateBtn button);

    static constexpr int RepeatDelay = 400;
    static constexpr int RepeatInterval = 100;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void UpdateEnabling();

    QPointer<TDataSource> source_;
    std::array<QToolButton *, 4> buttons_{};
};
