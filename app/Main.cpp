#include "app/Main.h"

#include "data/module/Zelmdata.h"
#include "windows/Guard.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSessionManager>
#include <QShortcut>
#include <QStatusBar>
#include <QWindow>
#include <algorithm>

TFmain *Fmain = nullptr;

namespace {
constexpr QPoint DesignedPosition(235, 203);
constexpr QSize DesignedOuterSize(870, 640);
} // namespace

TFmain::TFmain(QWidget *owner) : QMainWindow(owner)
{
    setObjectName(QStringLiteral("Fmain"));
    setWindowTitle(QStringLiteral("Zelm - Daten"));
    const QRect outer = WithinArea(QRect(DesignedPosition, DesignedOuterSize), screen()->availableGeometry());
    outerSize_ = outer.size();
    move(outer.topLeft());
    resize(outerSize_);

    MainMenu1 = menuBar();
    Datei1 = MainMenu1->addMenu(QStringLiteral("&Datei"));
    Beenden1 = Datei1->addAction(QStringLiteral("&Beenden"));
    Fenster1 = MainMenu1->addMenu(QStringLiteral("&Fenster"));

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setFixedHeight(19);
    StatusBar1->setSizeGripEnabled(true);
    setStatusBar(StatusBar1);

    Nebeneinander1 = Fenster1->addAction(QStringLiteral("&Nebeneinander"));
    Untereinander1 = Fenster1->addAction(QStringLiteral("&Untereinander"));
    Hintereinander1 = Fenster1->addAction(QStringLiteral("Hintereinander"));

    workspace_ = new TWorkspace(this);
    setCentralWidget(workspace_);
    workspace_->SetWindowMenu(Fenster1);

    connect(Beenden1, &QAction::triggered, this, Slot([this] { Beenden1Click(Beenden1); }));
    connect(Nebeneinander1, &QAction::triggered, this, Slot([this] { Nebeneinander1Click(Nebeneinander1); }));
    connect(Untereinander1, &QAction::triggered, this, Slot([this] { Untereinander1Click(Untereinander1); }));
    connect(Hintereinander1, &QAction::triggered, this, Slot([this] { Hintereinander1Click(Hintereinander1); }));

    auto *nextChild = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F6), this);
    connect(nextChild, &QShortcut::activated, workspace_, Slot([this] { workspace_->activateNextSubWindow(); }));
    // Ctrl+F4 is each child's own close key (TForm).

#ifndef QT_NO_SESSIONMANAGER
    // At log-off the program ends without closing its frame: what was typed
    // is saved here, as far as the database takes it.
    connect(qApp, &QGuiApplication::commitDataRequest, this, Slot([](QSessionManager &) {
                if (Data)
                    Data->CompletePendingChangesUnattended();
            }));
#endif
}

// Nothing typed is lost at the end: a pending change is completed first, as
// a form front end saves its record on close. When the database refuses it,
// the error box says why and the program stays open with the typed values.
void TFmain::closeEvent(QCloseEvent *event)
{
    Guard([&] {
        event->ignore();
        if (Data)
            Data->CompletePendingChanges();
        event->accept();
    });
}

void TFmain::Beenden1Click(QObject *) { close(); }

void TFmain::Nebeneinander1Click(QObject *)
{
    tileMode_ = TWorkspace::TileDirection::SideBySide;
    Tile();
}

void TFmain::Untereinander1Click(QObject *)
{
    tileMode_ = TWorkspace::TileDirection::OneBelowAnother;
    Tile();
}

void TFmain::Hintereinander1Click(QObject *) { workspace_->Cascade(); }

void TFmain::Tile() { workspace_->Tile(tileMode_); }

void TFmain::showEvent(QShowEvent *event)
{
    Guard([&] {
        QMainWindow::showEvent(event);
        FitOuterSize();
    });
}

void TFmain::moveEvent(QMoveEvent *event)
{
    Guard([&] {
        QMainWindow::moveEvent(event);
        FitOuterSize();
    });
}

// The designed size is the outer one, borders and caption included. The
// window system tells their extent only once the frame is on the screen,
// some only after their window manager has framed it.
void TFmain::FitOuterSize()
{
    if (outerSizeFitted_ || !windowHandle())
        return;
    const QMargins borders = windowHandle()->frameMargins();
    if (borders.isNull())
        return;
    outerSizeFitted_ = true;
    if (windowState() == Qt::WindowNoState)
        resize(outerSize_.shrunkBy(borders));
    workspace_->SetFrameSizeFinal();
}

QRect TFmain::WithinArea(QRect designed, const QRect &area)
{
    if (area.isEmpty() || area.contains(designed))
        return designed;
    designed.setSize(designed.size().boundedTo(area.size()));
    designed.moveLeft(std::clamp(designed.left(), area.left(), area.right() + 1 - designed.width()));
    designed.moveTop(std::clamp(designed.top(), area.top(), area.bottom() + 1 - designed.height()));
    return designed;
}
