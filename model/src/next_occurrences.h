#pragma once

#include "model/day_number.h"
#include "platform/windows1251.h"

#include <QByteArrayView>
#include <QDate>
#include <QStringView>

#include <cstdint>
#include <type_traits>
#include <unordered_map>

namespace datelark {

// The day number of the next occurrence of date fields, for a whole file read on one day. Only the
// first five characters of a date decide it, and a file of many events holds few of them, so each
// is computed once.
class NextOccurrences final {
public:
    explicit NextOccurrences(const QDate& today)
        : m_today(today)
    {
    }

    // As TReminderEvent::DateConvOn for a date of this text; a QStringView or the QByteArrayView of
    // a Windows-1251 field.
    template <typename View>
    int dayNumberOf(View field)
    {
        if (field.size() <= 4)
            return 0;
        char16_t units[5];
        std::uint64_t key = 0;
        bool keyed = true;
        for (int i = 0; i < 5; ++i) {
            if constexpr (std::is_same_v<View, QByteArrayView>) {
                const auto b = static_cast<unsigned char>(field[i]);
                units[i] = windows1251Char(b);
                key = key << 8 | b;
            } else {
                units[i] = field[i].unicode();
                keyed = keyed && units[i] < 0x100;
                key = key << 8 | (units[i] & 0xFF);
            }
        }
        if (keyed) {
            const auto known = m_known.find(key);
            if (known != m_known.end())
                return known->second;
        }
        const QDate next = nextOccurrence(QStringView(units, 5), m_today);
        const int number = next.isValid() ? dayNumber(next) : 0;
        if (keyed)
            m_known.emplace(key, number);
        return number;
    }

private:
    QDate m_today;
    std::unordered_map<std::uint64_t, int> m_known;
};

}  // namespace datelark
