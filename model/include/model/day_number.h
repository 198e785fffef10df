#pragma once

#include <QDate>
#include <QString>

namespace datelark {

// Whole days since 30 December 1899, the day count the events' dates are compared in.
int dayNumber(const QDate& date);
QDate dateOfDayNumber(int dayNumber);
int todayNumber();

// Reads "DD.MM.YYYY" the way the date fields are written: three dot-separated numbers, day first.
// 29 February of a year without it falls on 28 February. Invalid date when unreadable.
QDate readDayFirstDate(QStringView text);

// The date that "DD.MM" + "." + year denotes, read the same way, without building the text.
QDate dayAndMonthIn(QStringView dayAndMonth, int year);

// Next occurrence, from the given day on, of an event's date text: its first five characters are
// the day and month. Invalid when the text is shorter than five characters or unreadable.
QDate nextOccurrence(QStringView eventDate, const QDate& today);

}  // namespace datelark
