#include "settings/last_shown_day.h"

#include "platform/registry.h"

namespace datelark {
namespace {

const QString kLastShownDay = QStringLiteral("LastShownDay");

}  // namespace

QDate lastShownDay()
{
    const std::optional<QString> value = Registry::value(installationKey(), kLastShownDay);
    return value ? QDate::fromString(*value, Qt::ISODate) : QDate();
}

bool setLastShownDay(const QDate& day)
{
    return Registry::setValue(installationKey(), kLastShownDay, day.toString(Qt::ISODate));
}

bool ShownDays::shownOn(const QDate& today)
{
    if (today == m_day)
        return false;
    m_day = today;
    const QDate last = lastShownDay();
    // A day after today was a preview of another day: nothing is missed.
    m_missedAfter = last.isValid() && last < today ? last : QDate();
    if (last != today)
        setLastShownDay(today);
    return true;
}

}  // namespace datelark
