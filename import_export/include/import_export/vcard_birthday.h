#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace datelark {

// Birthdays of vCards as event dates and back.

// The event date of a BDAY value: "DD.MM.YYYY", or "DD.MM" when the value has no year. Address
// books write 19900101, 1985-03-14, 19700815T000000, 1970-08-15T00:00:00Z, --0520 or --05-20;
// omittedYear is the year some of them write in place of an unknown one (X-APPLE-OMIT-YEAR), and
// a year 0000 means the same. Empty when the value is no day of a month.
QString eventDateOfBirthday(QByteArrayView value, int omittedYear = 0);

// The BDAY value of an event date: YYYYMMDD, or --MMDD when the date has no four-digit year (or
// its day does not exist in that year). Empty when the reminders cannot read the date.
QByteArray birthdayOfEventDate(QStringView eventDate);

}  // namespace datelark
