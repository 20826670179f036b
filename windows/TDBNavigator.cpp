/*
 * Moves a data set by four buttons and keeps them in step with its position. Clicks and timed
 * repeats both end in BtnClick; the link's signals then bring UpdateEnabling to read the markers
 * again. For previous and next, an event filter starts the repeat timer on a left press and stops
 * it on release, while the button handles the same events itself and makes the click.
 */
#include "windows/TDBNavigator.h"

#include "windows/Guard.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

namespace {

// An arrow pointing left or right, with a bar before it for first and last.
QIcon Glyph(TDBNavigator::TNavigateBtn button)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    const bool left = button == TDBNavigator::nbFirst || button == TDBNavigator::nbPrior;
    const bool bar = button == TDBNavigator::nbFirst || button == TDBNavigator::nbLast;
    // For nbFirst the tip is at x 3, the base at 8 and the bar at 1; for nbLast they are at 8, 3
    // and 9.
    const int tip = left ? 3 : 8, base = left ? 8 : 3;
    p.drawPolygon(QPolygon({QPoint(tip, 6), QPoint(base, 1), QPoint(base, 11)}));
    if (bar)
        p.drawRect(left ? 1 : 9, 1, 1, 10);
    // Painting has to end before the pixmap is handed to the icon.
    p.end();
    return QIcon(pixmap);
}

class QtRepeatTimer : public TRepeatTimer
{
public:
    QtRepeatTimer() { timer_.setSingleShot(true); }
    void Start(int ms, std::function<void()> fire) override
    {
        // Drops the callback of the previous Start; otherwise callbacks would pile up and a single
        // timeout would run them all.
        timer_.disconnect();
        QObject::connect(&timer_, &QTimer::timeout, Slot(std::move(fire)));
        timer_.start(ms);
    }
    void Stop() override { timer_.stop(); }

private:
    QTimer timer_;
};

} // namespace

TDBNavigator::TDBNavigator(QWidget *parent) : QWidget(parent), link_(new TDataLink(this))
{
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QStringLiteral("Datensatznavigator"));
    const char *names[] = {"Erster Datensatz", "Vorheriger Datensatz", "Nächster Datensatz", "Letzter Datensatz"};
    // The enum values serve as indexes into names and buttons_, so their order must match the
    // texts above.
    for (int i = nbFirst; i <= nbLast; ++i) {
        const auto which = TNavigateBtn(i);
        auto *b = new QToolButton(this);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setIcon(Glyph(which));
        b->setAccessibleName(QString::fromUtf8(names[i]));
        if (which == nbPrior || which == nbNext)
            b->installEventFilter(this);
        connect(b, &QToolButton::clicked, this, Slot([this, which] { BtnClick(which); }));
        buttons_[i] = b;
    }
    repeat_ = std::make_unique<QtRepeatTimer>();
    connect(link_, &TDataLink::StateChanged, this, Slot([this] { UpdateEnabling(); }));
    connect(link_, &TDataLink::RecordMoved, this, Slot([this] { UpdateEnabling(); }));
    connect(link_, &TDataLink::DataSetChanged, this, Slot([this] { UpdateEnabling(); }));
    UpdateEnabling();
}

void TDBNavigator::SetRepeatTimer(std::unique_ptr<TRepeatTimer> timer)
{
    // The timer must not be null, as the press, release and repeat code uses it unchecked. The one
    // it replaces is destroyed.
    repeat_ = std::move(timer);
}

// The repeats run from the press to the release of the mouse button,
// wherever the pointer then is; a step is taken only while it is on the
// button (which is then down). The release over the button is the click.
bool TDBNavigator::eventFilter(QObject *watched, QEvent *event)
{
    return Guard(false, [&] {
        const auto button = std::find(buttons_.begin(), buttons_.end(), watched);
        const bool press = event->type() == QEvent::MouseButtonPress;
        if (button == buttons_.end() || (!press && event->type() != QEvent::MouseButtonRelease)
            || static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            return QWidget::eventFilter(watched, event);
        const auto which = TNavigateBtn(button - buttons_.begin());
        // Stops without asking whether the button is enabled, since a step may have disabled it
        // while it was held.
        if (!press)
            repeat_->Stop();
        else if (buttons_[which]->isEnabled())
            repeat_->Start(RepeatDelay, [this, which] { Repeat(which); });
        // The event goes on to the button, which needs it for its down state and its click.
        return QWidget::eventFilter(watched, event);
    });
}

void TDBNavigator::Repeat(TNavigateBtn button)
{
    // The next repeat is set before the step, so the chain runs on while the pointer is off the
    // button. Held for 650 ms, the button steps at 400, 500 and 600 ms, and the release over it
    // adds a fourth step if it is still enabled.
    repeat_->Start(RepeatInterval, [this, button] { Repeat(button); });
    if (buttons_[button]->isDown() && buttons_[button]->isEnabled())
        BtnClick(button);
}

void TDBNavigator::SetDataSource(TDataSource *source)
{
    link_->SetDataSource(source);
    UpdateEnabling();
}

void TDBNavigator::BtnClick(TNavigateBtn button)
{
    TDataSet *ds = link_->DataSet();
    if (!ds)
        return;
    switch (button) {
    case nbFirst: ds->First(); break;
    case nbPrior: ds->Prior(); break;
    case nbNext: ds->Next(); break;
    case nbLast: ds->Last(); break;
    }
}

void TDBNavigator::UpdateEnabling()
{
    const TDataSet *ds = link_->DataSet();
    // Without a data set both flags are false, which disables all four buttons.
    const bool up = ds && !ds->Bof();
    const bool down = ds && !ds->Eof();
    buttons_[nbFirst]->setEnabled(up);
    buttons_[nbPrior]->setEnabled(up);
    buttons_[nbNext]->setEnabled(down);
    buttons_[nbLast]->setEnabled(down);
}

// The buttons share the width; the last one takes what division leaves.
void TDBNavigator::resizeEvent(QResizeEvent *)
{
    const int n = int(buttons_.size());
    for (int i = 0; i < n; ++i) {
        // A button's right edge is computed like the next one's left edge, so no gaps arise: a
        // width of 50 gives edges 0, 12, 25, 37 and 50. Multiplying before dividing keeps the
        // rounding from adding up.
        const int left = width() * i / n, right = width() * (i + 1) / n;
        buttons_[i]->setGeometry(left, 0, right - left, height());
    }
}
