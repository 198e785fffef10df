/*
 * Turns SVG files from the application's resources into pixmaps of fixed sizes and hands them out
 * by name or by index. Each index function maps its index into one or two name tables and asks
 * render for the picture. render keeps every pixmap it makes in a process-wide cache keyed by
 * name, size and rotation. An index outside the tables, or a resource that fails to load, gives a
 * null pixmap.
 */
#include "look/pictures.h"

#include <QHash>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

#include <array>

namespace datelark::look {
namespace {

// Renders one SVG of the resource at the given size, rotated about its centre; cached, since rows
// of the reminder window ask for the same few pictures again and again.
QPixmap render(const QString& name, QSize size, int rotation = 0)
{
    static QHash<QString, QPixmap> cache;
    // For example, "logo" at 16×16 with no rotation gives the key "logo@16x16r0".
    const QString key = name + QLatin1Char('@') + QString::number(size.width()) + QLatin1Char('x')
                        + QString::number(size.height()) + QLatin1Char('r') + QString::number(rotation);
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;

    QSvgRenderer renderer(QStringLiteral(":/datelark/look/") + name + QStringLiteral(".svg"));
    // Failures are not cached, so a missing resource is looked up again on each call.
    if (!renderer.isValid())
        return {};
    QPixmap pixmap(size);
    // A new pixmap holds undefined pixels, so it is cleared to keep the picture's empty parts
    // transparent.
    pixmap.fill(Qt::transparent);
    {
        // The painter is scoped so that it finishes before the pixmap is cached and returned.
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        if (rotation != 0) {
            // Moving the origin to the centre before rotating, and back afterwards, makes the turn
            // happen about the centre rather than the top-left corner.
            p.translate(size.width() / 2.0, size.height() / 2.0);
            p.rotate(rotation);
            p.translate(-size.width() / 2.0, -size.height() / 2.0);
        }
        renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    cache.insert(key, pixmap);
    return pixmap;
}

constexpr QSize kSmall(16, 16);
constexpr QSize kAction(20, 20);

constexpr std::array<const char*, 5> kStatusNames = {"status_none", "status_queued", "status_sent",
                                                     "status_failed", "status_other"};
constexpr std::array<const char*, 8> kGroupNames = {"group_cake",      "group_heart", "group_star",
                                                    "group_bell",      "group_briefcase", "group_gift",
                                                    "group_flag",      "group_person"};
constexpr std::array<const char*, 6> kMenuNames = {"menu_add", "menu_edit", "menu_delete",
                                                   "menu_mail", "menu_settings", "menu_text"};
constexpr std::array<const char*, 4> kActionNames = {"action_mail", "action_mail_hot", "action_sms",
                                                     "action_sms_hot"};
constexpr std::array<const char*, 3> kMessageNames = {"message_info", "message_warning", "message_error"};

template <std::size_t N>
QPixmap pick(const std::array<const char*, N>& names, int index, QSize size)
{
    // Both ends are guarded, so negative and too-large indices both give a null pixmap.
    if (index < 0 || index >= static_cast<int>(N))
        return {};
    return render(QString::fromLatin1(names[static_cast<std::size_t>(index)]), size);
}

}  // namespace

QPixmap groupIcon(int index)
{
    // Indices 0 to 7 are group pictures and 8 to 12 continue with the status pictures, so index 9
    // gives status_queued.
    if (index >= 8)
        return pick(kStatusNames, index - 8, kSmall);
    return pick(kGroupNames, index, kSmall);
}

QPixmap statusIcon(int index)
{
    // Indices 0 to 4 are status pictures and 5 to 10 are menu pictures; for example, 7 gives
    // menu_delete.
    if (index >= 5)
        return pick(kMenuNames, index - 5, kSmall);
    return pick(kStatusNames, index, kSmall);
}

QPixmap actionIcon(int index)
{
    // Indices 0 to 3 are action pictures and 4 to 8 are the status pictures; all of them are drawn
    // at 20×20.
    if (index >= 4)
        return pick(kStatusNames, index - 4, kAction);
    return pick(kActionNames, index, kAction);
}

QPixmap messageIcon(int index)
{
    return pick(kMessageNames, index, kSmall);
}

QPixmap refreshFrame(int frame)
{
    // Frames outside 0 to kRefreshFrameCount − 1 give a null pixmap; frame 2, for example, is
    // drawn turned by 120 degrees.
    if (frame < 0 || frame >= kRefreshFrameCount)
        return {};
    // The picture is symmetric under a half turn, so three steps of 60 degrees make a full cycle.
    return render(QStringLiteral("refresh"), kSmall, frame * 60);
}

QPixmap topUpPicture(bool hovered)
{
    return render(hovered ? QStringLiteral("topup_hot") : QStringLiteral("topup"), kSmall);
}

QPixmap validNumberMark()
{
    return render(QStringLiteral("valid_mark"), kSmall);
}

QPixmap smallLogo()
{
    return render(QStringLiteral("logo"), kSmall);
}

QPixmap controlCenterPicture()
{
    return render(QStringLiteral("control_center"), QSize(18, 18));
}

QPixmap paymentLogo()
{
    return render(QStringLiteral("payment_logo"), QSize(118, 57));
}

QPixmap thanksPicture()
{
    return render(QStringLiteral("smile"), kSmall);
}

}  // namespace datelark::look
