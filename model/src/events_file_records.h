#pragma once

// The records of the events file as the loaders read them: fields split at "|", absent or
// unusable fields taking their defaults. Shared by the full load and the actual-events scan so
// that both read every line the same way.

#include "events_file_format.h"
#include "next_occurrences.h"
#include "model/events_file.h"

#include "model/color_text.h"
#include "model/whole_number.h"
#include "platform/text_file.h"
#include "platform/windows1251.h"

#include <QVarLengthArray>

#include <algorithm>
#include <limits>
#include <type_traits>

namespace datelark::events_file_records {

using events_file_format::kFieldSeparator;
constexpr int kLinesBetweenMessagePumps = 512;

// The fields of one record, split at every "|". A record is read either from decoded text or,
// for a Windows-1251 file, straight from its bytes: "|", CR and LF are ASCII there, so each field
// is decoded once, into the text it becomes.
template <typename View>
class RecordFields final {
public:
    // Only the first maxFields fields are split off when a reader needs no more.
    explicit RecordFields(View line, qsizetype maxFields = std::numeric_limits<qsizetype>::max())
    {
        qsizetype start = 0;
        while (m_fields.size() < maxFields) {
            const qsizetype bar = line.indexOf(separator(), start);
            if (bar < 0) {
                m_fields.append(line.sliced(start));
                return;
            }
            m_fields.append(line.sliced(start, bar - start));
            start = bar + 1;
        }
    }

    qsizetype size() const { return m_fields.size(); }
    bool has(qsizetype number) const { return m_fields.size() >= number; }
    View view(qsizetype number) const { return m_fields[number - 1]; }

    QString text(qsizetype number, const QString& absent) const
    {
        return has(number) ? toText(view(number)) : absent;
    }

    // A whole number field; absent or unreadable: 0.
    int number(qsizetype number) const
    {
        if (!has(number))
            return 0;
        const View field = view(number);
        if constexpr (std::is_same_v<View, QStringView>) {
            return readWholeNumber(field).value_or(0);
        } else {
            constexpr qsizetype kLongestOnStack = 64;
            if (field.size() > kLongestOnStack)
                return readWholeNumber(toText(field)).value_or(0);
            char16_t units[kLongestOnStack];
            for (qsizetype i = 0; i < field.size(); ++i)
                units[i] = windows1251Char(static_cast<unsigned char>(field[i]));
            return readWholeNumber(QStringView(units, field.size())).value_or(0);
        }
    }

    static QString toText(View field)
    {
        if constexpr (std::is_same_v<View, QStringView>) {
            return field.toString();
        } else {
            return field.isEmpty() ? QString() : decodeWindows1251(field);
        }
    }

    static bool sameText(const QString& text, View field)
    {
        if constexpr (std::is_same_v<View, QStringView>) {
            return text == field;
        } else {
            if (text.size() != field.size())
                return false;
            for (qsizetype i = 0; i < field.size(); ++i) {
                if (text[i].unicode() != windows1251Char(static_cast<unsigned char>(field[i])))
                    return false;
            }
            return true;
        }
    }

private:
    static auto separator()
    {
        if constexpr (std::is_same_v<View, QStringView>)
            return QChar(kFieldSeparator);
        else
            return '|';
    }

    QVarLengthArray<View, 8> m_fields;
};

inline const QString kLoadingError = QStringLiteral("Loading Error");
inline const QString kNoGroupId = QStringLiteral("00");

template <typename View>
TReminderEventPtr readEvent(View line, NextOccurrences& dates, GroupIdTexts* groupIds)
{
    const RecordFields<View> fields(line);
    auto event = std::make_shared<TReminderEvent>();
    event->EventDate = fields.text(1, QString());
    event->EventDateNum = dates.dayNumberOf(fields.view(1));
    if (groupIds && fields.has(2))
        event->EventGroup = groupIds->shared(fields.view(2));
    else
        event->EventGroup = fields.text(2, kNoGroupId);
    event->EventPeriod = fields.number(3);
    event->EventDescription = fields.text(4, kLoadingError);
    event->Email = fields.text(5, QString());
    event->Phone = fields.text(6, QString());
    event->SID = fields.text(7, QString());
    return event;
}

template <typename View>
TReminderGroupPtr readGroup(View line)
{
    const RecordFields<View> fields(line);
    auto group = std::make_shared<TReminderGroup>();
    group->GroupId = fields.text(2, kNoGroupId);
    group->GroupPeriod = fields.number(3);
    group->GroupName = fields.text(4, kLoadingError);
    group->GroupColor = fields.has(5) ? textToColor(fields.text(5, QString())).value_or(0) : 0;
    group->ImageIndex = fields.number(6);
    return group;
}

// A line that holds nothing but blanks carries no record. In a Windows-1251 file the blanks are
// the bytes that decode to white space: tab to CR, the space and the no-break space.
inline bool isBlank(QStringView line)
{
    return line.trimmed().isEmpty();
}

inline bool isBlank(QByteArrayView line)
{
    return std::all_of(line.begin(), line.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b == 0x20 || (b >= 0x09 && b <= 0x0D) || b == 0xA0;
    });
}

inline bool startsWithByteOrderMark(const QByteArray& bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

}  // namespace datelark::events_file_records
