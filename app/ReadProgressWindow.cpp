/*
 * Puts up a wait cursor at the start of a read and a progress window later, both taken away at its
 * end. All the window's work happens inside rowsRead, on one clock started by readingBegins, so a
 * read that reports no rows never shows a window. reading_ pairs each override cursor with exactly
 * one restore.
 */
#include "app/ReadProgressWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Stays until the read ends: closing it would not stop the read.
class ProgressWindow : public QWidget
{
public:
    ProgressWindow() : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {}

protected:
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

// Between two repaints while rows come in.
constexpr qint64 RepaintMs = 40;

} // namespace

ReadProgressWindow::ReadProgressWindow(QString title) : title_(std::move(title)) {}

ReadProgressWindow::~ReadProgressWindow()
{
    if (reading_)
        readingEnds();
}

void ReadProgressWindow::readingBegins(const QString &what)
{
    // A read still open is ended first; otherwise its cursor would stay on Qt's override stack.
    if (reading_)
        readingEnds();
    reading_ = true;
    what_ = what;
    clock_.start();
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void ReadProgressWindow::rowsRead(qint64 rows)
{
    if (!reading_)
        return;
    // Calls at 499, 510, 530 and 551 ms do nothing, show and paint, skip (20 ms since the last
    // paint), and paint again (41 ms).
    const qint64 now = clock_.elapsed();
    if (!window_) {
        if (now < ShowAfterMs)
            return;
        show();
    } else if (now - paintedAt_ < RepaintMs) {
        return;
    }
    paintedAt_ = now;
    repaint(rows);
}

void ReadProgressWindow::readingEnds()
{
    if (!reading_)
        return;
    reading_ = false;
    // Null after a short read, which delete accepts. Deleting the window also clears the QPointer,
    // so the next read starts without one; rows_ dies with its parent and is set anew by show().
    delete window_.data();
    QApplication::restoreOverrideCursor();
}

void ReadProgressWindow::show()
{
    auto *window = new ProgressWindow;
    window->setObjectName(QStringLiteral("ReadProgress"));
    window->setWindowTitle(title_);
    window->setWindowModality(Qt::ApplicationModal);
    auto *layout = new QVBoxLayout(window);
    layout->addWidget(new QLabel(what_, window));
    auto *bar = new QProgressBar(window);
    // Minimum and maximum both 0 make the bar run without a percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setMinimumWidth(window->fontMetrics().averageCharWidth() * 40);
    layout->addWidget(bar);
    rows_ = new QLabel(window);
    layout->addWidget(rows_);
    window->adjustSize();
    window->setFixedSize(window->size());
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    window_ = window;
    window->show();
}

void ReadProgressWindow::repaint(qint64 rows)
{
    rows_->setText(QStringLiteral("%1 Zeilen gelesen").arg(QLocale(QLocale::German).toString(rows)));
    // Paint and expose events only: what the user types or clicks waits
    // for the end of the read.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
