#pragma once

#include "gadget_control/dlk_component.h"

#include <QPoint>
#include <QWidget>

class QLabel;
class QMouseEvent;
class QTimer;
class QToolButton;

// The desktop widget that carries one gadget: frameless, below the other windows, with a slim
// bar on top to drag it by and to close it. It remembers where the user put it; closing it with
// its own button also takes it out of the programs started at login.
class GadgetHostWindow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBarHeight = 16;

    // Takes over the caller's reference to the control. manifestPath: what the login starts again.
    GadgetHostWindow(DlkGadget* control, const QString& name, const QSize& size, QString placeKey,
                     QString manifestPath);
    ~GadgetHostWindow() override;

    QLabel* Caption = nullptr;
    QToolButton* CloseButton = nullptr;

    // The login entry that brings the gadget back ("DLK_GadgetHost").
    static QString autostartName();
    // Shows the gadget and adds it to the programs started at login; false when that entry could
    // not be written (the gadget shows all the same).
    bool start();

    // The place remembered for a gadget of this size, if any: kept while enough of its bar is on
    // some screen for the user to see it and drag it back (a place on a screen that is gone, or
    // all but off it, is no place).
    static std::optional<QPoint> savedPlace(const QString& placeKey, const QSize& windowSize);
    // Whether a gadget of that size at that place shows enough of its bar on some screen.
    static bool placeReachable(const QPoint& place, const QSize& windowSize);
    // The manifest's size, within the screen the gadget starts on (below its bar).
    static QSize sizeOnScreen(const QSize& manifestSize);
    static constexpr int kMinVisibleBar = 48;  // pixels of the bar that must stay on a screen
    static constexpr int kMargin = 16;         // of a new gadget from the screen's top right corner

Q_SIGNALS:
    // The user closed the gadget with its own button.
    void closedByUser();

public Q_SLOTS:
    void CloseButtonClick();
    // A later start for the same manifest asked for the gadget: it comes up where it is.
    void bringUp();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void savePlace() const;
    // Moves with the window manager where the platform offers it, else by the host's own drag.
    bool startDrag(QMouseEvent* press);

    DlkGadget* m_control;
    QString m_placeKey;
    QString m_manifestPath;
    QPoint m_dragOffset;
    bool m_dragging = false;
    bool m_systemMove = false;  // the window manager moves it; the place is saved as it moves
    QTimer* m_savePlace = nullptr;
};
