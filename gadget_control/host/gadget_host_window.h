#pragma once

#include "gadget_control/dlk_component.h"

#include <QPoint>
#include <QWidget>

class QLabel;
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

    // The place remembered for the gadget, if any.
    static std::optional<QPoint> savedPlace(const QString& placeKey);

Q_SIGNALS:
    // The user closed the gadget with its own button.
    void closedByUser();

public Q_SLOTS:
    void CloseButtonClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void savePlace() const;

    DlkGadget* m_control;
    QString m_placeKey;
    QString m_manifestPath;
    QPoint m_dragOffset;
    bool m_dragging = false;
};
