#pragma once

#include <QMdiArea>

class QActionGroup;
class QMenu;

// The frame's workspace: it holds the child windows, arranges them on
// request, gives a new child its default place and keeps the list of its
// children at the end of the frame's window menu.
class TWorkspace : public QMdiArea
{
    Q_OBJECT
public:
    enum class TileDirection { OneBelowAnother, SideBySide };

    explicit TWorkspace(QWidget *parent = nullptr);

    // Side by side: one column of full height per child; one below another:
    // one row of full width per child. Minimised children stay icons along
    // the bottom and the others share the space above them; a maximised
    // child is restored first.
    void Tile(TileDirection direction);
    // Overlaps the children, the front one last, each one title bar further
    // down and to the right, so that every caption stays visible.
    void Cascade();

    // The frame has the size it keeps (once the window system has framed
    // it); a child centred on it before is centred again then.
    void SetFrameSizeFinal();
    bool FrameSizeFinal() const { return frameSizeFinal_; }

    // The entries for the children go below what the menu holds now.
    void SetWindowMenu(QMenu *menu);

    // Where the child at this position in creation order goes when it takes
    // the default place: one cascade step per child before it, three
    // quarters of the workspace in size.
    QRect DefaultGeometry(int creationIndex) const;

signals:
    void FrameSized();

private:
    // How far each cascaded child lies below and right of the one before.
    int CascadeStep() const;
    // The children that are arranged (not minimised, front first) and the
    // space they share above the row of minimised ones.
    QList<QMdiSubWindow *> ArrangedChildren(QRect *space);
    void RefreshWindowMenu();

    bool frameSizeFinal_ = false;
    QMenu *windowMenu_ = nullptr;
    QAction *listSeparator_ = nullptr;
    QActionGroup *listEntries_ = nullptr;
};
