#pragma once

#include <QMdiSubWindow>
#include <QPointer>

class TWorkspace;

// The base of the child windows: a window inside the frame's workspace.
// Closing it minimises it; it is never hidden or destroyed during the run.
// On its first activation the focus goes to its first tab stop, later back to
// the control that had it last. Control positions and sizes are designed for
// a font whose text height is 13 pixels and are scaled to the actual font.
class TForm : public QMdiSubWindow
{
    Q_OBJECT
public:
    enum TPosition {
        poDefault,      // the workspace's default place and size for a new child
        poScreenCenter, // the stored size, centred on the frame's client area once
    };

    // owner: the window whose workspace receives the form (the main window).
    // Without one the form cannot be created.
    explicit TForm(QWidget *owner);

    TPosition Position() const { return position_; }
    void SetPosition(TPosition position) { position_ = position; }

    // The widget that holds the form's controls (its client area).
    QWidget *Client() const { return widget(); }

    // A designed length in pixels, scaled by the text height of the form's font.
    int Scaled(int designed) const;
    // Places a control at its designed bounds, scaled.
    void Place(QWidget *control, int left, int top, int width, int height) const;

    static constexpr int DesignTextHeight = 13;

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void KeepOwnSystemMenu();
    void PlaceOnFirstShow();
    void Centre();
    void Activated();
    void FocusControl();
    QWidget *FirstTabStop() const;

    TWorkspace *workspace_;
    TPosition position_ = poDefault;
    bool placed_ = false;
    bool activatedBefore_ = false;
    QPointer<QWidget> lastFocus_;
};
