#pragma once

#include "model/events.h"

#include <QString>
#include <QStringList>

namespace datelark {

// One line of the events file and back. Reading fills defaults for absent or unusable fields;
// writing keeps every record on one line (a line break becomes a blank, "|" becomes "¦").
// The group ids of a file repeat on every event line; events of one group share one text.
class GroupIdTexts final {
public:
    // QStringView, or the QByteArrayView of a Windows-1251 field.
    template <typename View>
    QString shared(View id);

private:
    static constexpr qsizetype kMaxShared = 64;
    QStringList m_ids;
};

bool isGroupLine(QStringView line);
TReminderEventPtr readEventLine(QStringView line, const QDate& today, GroupIdTexts* groupIds = nullptr);
TReminderGroupPtr readGroupLine(QStringView line);
QString eventLine(const TReminderEvent& event);
QString groupLine(const TReminderGroup& group);

// The records of a whole events file's bytes, in file order; blank lines carry none.
void readEventsFileBytes(const QByteArray& bytes, const QDate& today, std::vector<TReminderEventPtr>& events,
                         std::vector<TReminderGroupPtr>& groups);
// The bytes SaveEventsAndGroups writes for Events and Groups.
QByteArray eventsFileBytes();

// The fields of a line split at every "|", as written.
QList<QStringView> splitRecordFields(QStringView line);

// A text field as it may stand between two "|".
QString fieldText(const QString& text);

}  // namespace datelark
