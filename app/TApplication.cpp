/*
 * Carries the program from construction to its exit code. The constructor installs the exception
 * handler and the two database hooks; Start creates the instances, each registered by Adopt, and
 * Run then shows the main window, loops and destroys them. components_ is the list of what is
 * owned, and mainForm_ is both the owner of later windows and the one whose accepted close ends
 * the loop in notify. A failure during the loop goes to HandleException and the loop goes on; one
 * that escapes creation ends in ShowLastChanceReport.
 */
#include "app/TApplication.h"

#include "app/RaiseSite.h"
#include "data/client/Exception.h"
#include "windows/Guard.h"
#include "windows/TForm.h"

#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QSessionManager>
#include <QTranslator>
#include <QWidget>
#include <typeinfo>

#if defined(__GNUG__)
#include <cxxabi.h>
#include <cstdlib>
#endif

namespace {

QString messageOf(const std::exception &exception)
{
    if (const auto *own = dynamic_cast<const Exception *>(&exception))
        return own->message();
    return QString::fromLocal8Bit(exception.what());
}

QString classNameOf(const std::exception &exception)
{
    if (const auto *own = dynamic_cast<const Exception *>(&exception))
        return QString::fromLatin1(own->className());
    const char *name = typeid(exception).name();
#if defined(__GNUG__)
    int status = 0;
    // The demangler returns a malloc'ed buffer, hence free. When it fails it returns null: the raw
    // name is used and free does nothing.
    char *readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    QString result = QString::fromLatin1(status == 0 ? readable : name);
    std::free(readable);
    return result;
#else
    return QString::fromLatin1(name);
#endif
}

} // namespace

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    title_ = TitleFor(applicationFilePath());
    // What a handler of ours raises comes here at the handler's own boundary.
    SetDefaultExceptionHandler([this](const std::exception &exception) { HandleException(exception); });
    // Needs title_ already computed, since the window object takes its own copy here.
    readProgress_ = std::make_unique<ReadProgressWindow>(title_);
    ReadProgress::install(readProgress_.get());
    DatabaseWait::install(&busyCursor_);
    // The main window's close ends the run (notify), not the last window.
    setQuitOnLastWindowClosed(false);
    // The program's icon: every window without one of its own shows it.
    setWindowIcon(QIcon(QStringLiteral(":/ZelmDaten.png")));
    // Ties the windows to the installed menu entry (and its icon) on Wayland.
    setDesktopFileName(QStringLiteral("de.zelm.ZelmDaten"));
    // The program speaks German whatever the locale, Qt's own texts too
    // (context menus, standard buttons).
    auto *qtTexts = new QTranslator(this);
    // When Qt's translation file is not found, load fails and Qt's own texts stay untranslated.
    if (qtTexts->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(qtTexts);
#ifndef QT_NO_SESSIONMANAGER
    // At log-off the program agrees without a question; it keeps nothing to
    // restore, so the session does not start it again.
    connect(this, &QGuiApplication::commitDataRequest, this,
            Slot([](QSessionManager &manager) { manager.setRestartHint(QSessionManager::RestartNever); }));
#endif
}

TApplication::~TApplication()
{
    // The handler goes first because it captures this. The two database hooks stay until the
    // instances are gone, so that a read or wait during their destruction still finds them. After
    // Run the list is already empty.
    SetDefaultExceptionHandler(nullptr);
    DestroyComponents();
    ReadProgress::install(nullptr);
    DatabaseWait::install(nullptr);
}

std::vector<QObject *> TApplication::Components() const
{
    std::vector<QObject *> result;
    // An instance deleted elsewhere has left a null QPointer and is passed over.
    for (const Component &component : components_)
        if (component.instance)
            result.push_back(component.instance);
    return result;
}

void TApplication::Adopt(QObject *instance, std::function<void()> forget)
{
    // Registered before OnCreate runs, so a module whose OnCreate fails is still owned and
    // destroyed at the end; creation then goes on with the next instance.
    components_.push_back({instance, std::move(forget)});
    if (auto *module = qobject_cast<TDataModule *>(instance); module && module->OnCreate) {
        try {
            module->OnCreate(module);
        } catch (const std::exception &exception) {
            HandleException(exception);
        }
    }
    if (auto *form = qobject_cast<TForm *>(instance))
        form->show();
    if (auto *window = qobject_cast<QWidget *>(instance); window && !mainForm_) {
        // Creates the native window without showing it. Setting mainForm_ only here is what gives
        // the first window no owner.
        window->winId();
        mainForm_ = window;
    }
}

int TApplication::Start(const std::function<void()> &createInstances)
{
    try {
        createInstances();
    } catch (const std::exception &exception) {
        const int exitCode = ShowLastChanceReport(exception);
        // If the third creation throws, CreateForm has already reset that global; this destroys
        // the second instance, then the first.
        DestroyComponents();
        return exitCode;
    }
    return Run();
}

int TApplication::Run()
{
    if (mainForm_)
        mainForm_->show();
    const int exitCode = exec();
    DestroyComponents();
    return exitCode;
}

void TApplication::DestroyComponents()
{
    while (!components_.empty()) {
        // A copy, taken off the list before the delete, so that a destructor calling Components()
        // does not meet the dying instance. The global is reset only afterwards, so destructors
        // can still use it. Reverse order deletes the child windows before the frame that is their
        // parent; an instance already gone is null and harmless to delete.
        const Component last = components_.back();
        components_.pop_back();
        delete last.instance.data();
        last.forget();
    }
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        const bool handled = QApplication::notify(receiver, event);
        // The main window agreed to close: that ends the run.
        if (event->type() == QEvent::Close && event->isAccepted() && receiver == mainForm_.data())
            exit(0);
        return handled;
    } catch (const std::exception &exception) {
        HandleException(exception);
        return false;
    }
}

void TApplication::HandleException(const std::exception &exception)
{
    // A handler that failed in mid-drag would otherwise keep the mouse, and the error box would
    // get no clicks.
    if (QWidget *capturing = QWidget::mouseGrabber())
        capturing->releaseMouse();
    // EAbort ends a handler without a message, but the mouse is released for it too.
    if (dynamic_cast<const EAbort *>(&exception))
        return;
    ShowException(exception);
}

void TApplication::ShowException(const std::exception &exception)
{
    // Over the active window, so on its monitor; afterwards that window is
    // active again with the focus where it was.
    const QPointer<QWidget> active = activeWindow();
    // Weak pointers, since the box runs a nested loop in which either widget may be destroyed.
    const QPointer<QWidget> focus = focusWidget();
    QMessageBox box(QMessageBox::Critical, title_, ErrorBoxText(messageOf(exception)), QMessageBox::Ok, active);
    // Otherwise Qt could take a message containing tags for rich text and not show them literally.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    if (active)
        active->activateWindow();
    if (focus)
        focus->setFocus(Qt::ActiveWindowFocusReason);
}

int TApplication::ShowLastChanceReport(const std::exception &exception)
{
    const auto *own = dynamic_cast<const Exception *>(&exception);
    // Exceptions of other types carry no raise address, so the report names the program file and
    // offset 0.
    const RaiseSite site = RaiseSiteOf(own ? own->raisedAt() : nullptr);
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Anwendungsfehler"),
                    LastChanceText(classNameOf(exception), site.module, site.offset, messageOf(exception)),
                    QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    return 1;
}

// Cuts at the first dot, keeps the first character and lowers the rest: "ZelmDaten.exe" gives
// "Zelmdaten", and so does "ZelmDaten" without an extension.
QString TApplication::TitleFor(const QString &programFile)
{
    QString name = QFileInfo(programFile).fileName();
    const qsizetype stop = name.indexOf(u'.');
    if (stop >= 0)
        name.truncate(stop);
    return name.left(1) + name.mid(1).toLower();
}

QString TApplication::ErrorBoxText(QString message)
{
    // Compares character codes: letters, digits and '?' lie above '.' and get a full stop, while
    // '!', ')' and '.' itself do not. An empty message stays empty.
    if (!message.isEmpty() && message.back().unicode() > u'.')
        message += u'.';
    return message;
}

QString TApplication::LastChanceText(const QString &className, const QString &module, quintptr offset,
                                     QString message)
{
    // Unlike ErrorBoxText, this looks for the full stop alone: "Halt!" becomes "Halt!.".
    if (!message.isEmpty() && !message.endsWith(u'.'))
        message += u'.';
    // Two hex digits per pointer byte: offset 0x1a2b gives 0000000000001A2B in a 64-bit build,
    // 00001A2B in a 32-bit one.
    const QString address = QStringLiteral("%1").arg(offset, int(2 * sizeof(void *)), 16, QChar(u'0')).toUpper();
    // One arg call with three strings replaces in a single pass, so a "%2" inside a name is not
    // filled in.
    return QStringLiteral("Exception %1 in Modul %2 bei %3.").arg(className, module, address) + u'\n' + message
        + u'\n';
}
