#pragma once

#include "windows/Workspace.h"

#include <QMainWindow>

class QAction;
class QMenu;
class QMenuBar;
class QStatusBar;

// The frame: the main window, whose workspace holds the child windows. It
// offers the end of the program and the window commands, and lists the
// children under "&Fenster". Its status bar stays empty.
class TFmain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFmain(QWidget *owner);

    QMenuBar *MainMenu1;
    QMenu *Datei1;
    QAction *Beenden1;
    QMenu *Fenster1;
    QStatusBar *StatusBar1;
    QAction *Nebeneinander1;
    QAction *Untereinander1;
    QAction *Hintereinander1;

    TWorkspace *Workspace() const { return workspace_; }
    TWorkspace::TileDirection TileMode() const { return tileMode_; }

    void Beenden1Click(QObject *sender);
    void Nebeneinander1Click(QObject *sender);
    void Untereinander1Click(QObject *sender);
    void Hintereinander1Click(QObject *sender);

    // Where the frame goes: its designed place and outer size, moved and if
    // need be made smaller so that it lies within the screen's available
    // area (a small screen, a large scale factor).
    static QRect WithinArea(QRect designed, const QRect &area);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void Tile();
    void FitOuterSize();

    TWorkspace *workspace_;
    TWorkspace::TileDirection tileMode_ = TWorkspace::TileDirection::OneBelowAnother;
    QSize outerSize_;
    bool outerSizeFitted_ = false;
};

extern TFmain *Fmain;
