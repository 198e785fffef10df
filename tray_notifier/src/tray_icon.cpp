/*
 * Draws the tray bell at a few swing angles and rings it by stepping through them on a timer.
 * trayPicture renders each angle once from the SVG resource and caches it. TrayIcon shows one
 * picture at a time and advances it on each tick, wrapping to the first. NotificationArea reports
 * whether a tray exists, unless a forced answer was set.
 */
#include "tray_notifier/tray_icon.h"

#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QSvgRenderer>
#include <QTimer>

namespace datelark {
namespace {

constexpr int kTrayPictureSize = 32;  // drawn large; the desktop scales it to its panel
// One rotation in degrees per picture index: left, upright, right, upright, so stepping through
// them rocks the bell.
constexpr int kSwing[kTrayPictureCount] = {-22, 0, 22, 0};

// When set, this replaces Qt's own answer in NotificationArea::available; force(std::nullopt)
// clears it.
std::optional<bool> g_forcedArea;

}  // namespace

QPixmap trayPicture(int index)
{
    if (index < 0 || index >= kTrayPictureCount)
        return {};
    // Each index is rendered once per process; later calls return the cached pixmap.
    static QHash<int, QPixmap> cache;
    const auto found = cache.constFind(index);
    if (found != cache.constEnd())
        return *found;

    QPixmap pixmap(kTrayPictureSize, kTrayPictureSize);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/datelark/tray_notifier/tray_bell.svg"));
    // If the resource fails to load, the blank transparent pixmap is cached and shown instead.
    if (renderer.isValid()) {
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // The bell swings about the point where it hangs.
        const QPointF hook(kTrayPictureSize / 2.0, kTrayPictureSize * 0.12);
        // Translating, rotating and translating back turns the painter about hook rather than the
        // top-left corner; for 32 pixels hook is (16, 3.84).
        p.translate(hook);
        p.rotate(kSwing[index]);
        p.translate(-hook);
        renderer.render(&p, QRectF(0, 0, kTrayPictureSize, kTrayPictureSize));
    }
    cache.insert(index, pixmap);
    return pixmap;
}

bool NotificationArea::available()
{
    return g_forcedArea.value_or(QSystemTrayIcon::isSystemTrayAvailable());
}

void NotificationArea::force(std::optional<bool> available)
{
    g_forcedArea = available;
}

TrayIcon::TrayIcon(QObject* parent)
    : QSystemTrayIcon(parent), m_animation(new QTimer(this))
{
    setObjectName(QStringLiteral("RzTrayIcon1"));
    m_animation->setObjectName(QStringLiteral("TrayAnimation"));
    m_animation->setInterval(kFrameInterval);
    connect(m_animation, &QTimer::timeout, this, &TrayIcon::nextFrame);
    // Only a plain click (Trigger) becomes leftClicked; double, middle and context clicks are
    // dropped.
    connect(this, &QSystemTrayIcon::activated, this, [this](ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            Q_EMIT leftClicked();
    });
    setPicture(kTrayRestingPicture);
    setHint(QStringLiteral("Datelark Notifer"));
}

void TrayIcon::setPicture(int index)
{
    m_picture = index;
    setIcon(QIcon(trayPicture(index)));
}

void TrayIcon::startAnimation()
{
    // Starting an active QTimer would restart its interval and delay the next frame, so a running
    // animation is left alone.
    if (!m_animation->isActive())
        m_animation->start();
}

void TrayIcon::stopAnimation()
{
    // The picture on show stays; stopping does not return to the resting picture.
    m_animation->stop();
}

bool TrayIcon::isAnimating() const
{
    return m_animation->isActive();
}

void TrayIcon::nextFrame()
{
    // Wraps past the last index back to 0.
    setPicture((m_picture + 1) % kTrayPictureCount);
}

}  // namespace datelark
