#pragma once

#include "data/client/ReadProgress.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

class QLabel;
class QProgressBar;
class QWidget;

// How a long read goes, as the user sees it: the busy cursor from its
// start, and once it has taken longer than ShowAfterMs a small window
// captioned with the application title, with what is read, a moving bar
// (the rows to come are not known) and the rows read so far. The window is
// gone when the read ends. While it is shown, the windows repaint as rows
// come in; the user's input waits until the read has ended.
class ReadProgressWindow : public ReadProgress
{
public:
    static constexpr qint64 ShowAfterMs = 500;

    explicit ReadProgressWindow(QString title);
    ~ReadProgressWindow() override;
    ReadProgressWindow(const ReadProgressWindow &) = delete;
    ReadProgressWindow &operator=(const ReadProgressWindow &) = delete;

    void readingBegins(const QString &what) override;
    void rowsRead(qint64 rows) override;
    void readingEnds() override;

    // The window while it is shown, else null.
    QWidget *Window() const { return window_; }

private:
    void show();
    void repaint(qint64 rows);

    QString title_;
    QString what_;
    bool reading_ = false;
    QElapsedTimer clock_;
    qint64 paintedAt_ = 0;
    QPointer<QWidget> window_;
    QLabel *rows_ = nullptr;
};
