#pragma once

#include "data/TDataLink.h"

#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QToolButton;

// What times a held button's repeats: told to call back once after so many
// milliseconds, or to forget it. The navigator's own runs on a Qt timer; a
// test gives one whose time it moves itself.
class TRepeatTimer
{
public:
    virtual ~TRepeatTimer() = default;
    virtual void Start(int ms, std::function<void()> fire) = 0;
    virtual void Stop() = 0;
};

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

    TDataSource *DataSource() const { return link_->DataSource(); }
    void SetDataSource(TDataSource *source);

    QToolButton *Button(TNavigateBtn button) const { return buttons_[button]; }
    void SetRepeatTimer(std::unique_ptr<TRepeatTimer> timer);
    void BtnClick(TNavigateBtn button);

    static constexpr int RepeatDelay = 400;
    static constexpr int RepeatInterval = 100;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void UpdateEnabling();
    // While previous or next is held: a step whenever the pointer is on it.
    void Repeat(TNavigateBtn button);

    TDataLink *link_;
    std::array<QToolButton *, 4> buttons_{};
    std::unique_ptr<TRepeatTimer> repeat_;
};
