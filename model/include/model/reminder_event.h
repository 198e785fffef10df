#pragma once

#include <QDate>
#include <QString>

class TReminderGroup;

// One dated event; it recurs every year on its day and month.
class TReminderEvent {
public:
    QString EventDate;         // DD.MM.YYYY as the editor writes it (DD.MM when imported without a year)
    int EventDateNum = 0;      // day number of the next occurrence, today included; 0 when unreadable
    QString EventDescription;
    QString EventGroup;        // GroupId of its group
    int EventPeriod = 0;       // own warning period in days; 0: the group's applies
    int DayBefore = 0;         // days left, written by isEvent
    QString Email;
    QString Phone;
    QString Status;            // SMS reminder status word, empty when unknown
    QString StatusDate;
    QString SID;               // the service's identifier of the scheduled reminder

    // Next occurrence of the event's day and month from today (or from the given day).
    int DateConv() const;
    int DateConvOn(const QDate& today) const;

    // Send time of the SMS reminder: the next occurrence at 10:00 local time, in service time,
    // as YYYY-MM-DD H:MM:SS; empty when the date has fewer than five characters or is unreadable.
    QString DateConvForSMSSched() const;

    TReminderGroup* GetGroup() const;
    QString GetGroupName() const;
    int GetImageIndex() const;
    int GetSatusImageIndex() const;
};
