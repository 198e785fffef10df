#pragma once

#include <QPixmap>
#include <QSystemTrayIcon>

#include <optional>

class QTimer;

namespace datelark {

// The notifier's pictures for the notification area (`ImageList2`): a bell swinging left, upright,
// swinging right, upright. Picture 1 is the bell at rest.
inline constexpr int kTrayPictureCount = 4;
inline constexpr int kTrayRestingPicture = 1;
QPixmap trayPicture(int index);

// Whether the desktop offers a notification area (a StatusNotifierItem host or an XEmbed tray).
// Tests force an answer; a forced answer stays until reset with std::nullopt.
class NotificationArea final {
public:
    static bool available();
    static void force(std::optional<bool> available);
};

// The notifier's icon in the notification area: a picture of `ImageList2`, a hint, and an
// animation that cycles through the pictures while events are actual. A left click asks for the
// window (leftClicked).
class TrayIcon final : public QSystemTrayIcon {
    Q_OBJECT
public:
    static constexpr int kFrameInterval = 250;  // ms per animation frame

    explicit TrayIcon(QObject* parent = nullptr);

    void setPicture(int index);
    int picture() const { return m_picture; }
    void setHint(const QString& hint) { setToolTip(hint); }
    QString hint() const { return toolTip(); }

    void startAnimation();
    void stopAnimation();
    bool isAnimating() const;
    // Shows the next picture of the animation.
    void nextFrame();

Q_SIGNALS:
    void leftClicked();

private:
    QTimer* m_animation = nullptr;
    int m_picture = kTrayRestingPicture;
};

}  // namespace datelark
