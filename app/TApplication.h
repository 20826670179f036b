#pragma once

#include "app/BusyCursor.h"
#include "app/ReadProgressWindow.h"
#include "data/TDataModule.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

// The application object: the title, the instances that live for the whole
// run, the main window, the message loop and the default exception handler.
// Every handler of ours (event overrides, slots) hands what it raises to
// the default exception handler at its own boundary (Guard.h), which shows
// it in the error box; then the program goes on. notify() still catches
// what would reach it past Qt's frames, so that nothing ends the run.
class TApplication : public QApplication
{
    Q_OBJECT
public:
    TApplication(int &argc, char **argv);
    ~TApplication() override;

    // From the program file's name, computed once at start.
    const QString &Title() const { return title_; }
    // The first window created; closing it ends the run.
    QWidget *MainForm() const { return mainForm_; }
    // What the application owns, in creation order.
    std::vector<QObject *> Components() const;
    // Shows every long read of the data layer, the opening of the lists
    // at start-up first.
    ReadProgressWindow &Progress() { return *readProgress_; }

    // Creates one instance of T owned by the application: the global is set
    // before the construction runs and reset when it fails, which lets the
    // failure propagate, or when the instance is destroyed at the end. A data module is given the application as owner and
    // its OnCreate runs afterwards, a failure there going to the default
    // exception handler; a window is given the main window (none for the
    // first window, which becomes the main window); a child form is shown.
    template <class T> void CreateForm(T *&reference);

    // The whole run: creates the instances, then shows the main window and
    // runs the loop. An exception that escapes the creation ends the run
    // with the last-chance report, no window shown: exit code 1.
    int Start(const std::function<void()> &createInstances);
    // Shows the main window, runs the loop until the main window is closed,
    // then destroys what the application owns, the last created first.
    int Run();

    // The default exception handler.
    void HandleException(const std::exception &exception);
    // The last-chance report; returns the exit code.
    int ShowLastChanceReport(const std::exception &exception);

    bool notify(QObject *receiver, QEvent *event) override;

    // The application title for a program file.
    static QString TitleFor(const QString &programFile);
    // The error box's text for an exception message.
    static QString ErrorBoxText(QString message);
    static QString LastChanceText(const QString &className, const QString &module, quintptr offset,
                                  QString message);

private:
    // forget resets the instance's global when the instance is destroyed.
    void Adopt(QObject *instance, std::function<void()> forget);
    void ShowException(const std::exception &exception);
    void DestroyComponents();

    QString title_;
    std::unique_ptr<ReadProgressWindow> readProgress_;
    BusyCursor busyCursor_;
    QPointer<QWidget> mainForm_;
    struct Component
    {
        QPointer<QObject> instance;
        std::function<void()> forget;
    };
    std::vector<Component> components_;
};

template <class T> void TApplication::CreateForm(T *&reference)
{
    void *memory = ::operator new(sizeof(T));
    reference = static_cast<T *>(memory);
    try {
        if constexpr (std::is_base_of_v<TDataModule, T>)
            new (memory) T(this);
        else
            new (memory) T(mainForm_.data());
    } catch (...) {
        reference = nullptr;
        ::operator delete(memory);
        throw;
    }
    Adopt(reference, [&reference] { reference = nullptr; });
}
