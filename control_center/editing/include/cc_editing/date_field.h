#pragma once

#include <QDate>
#include <QLineEdit>

class QCalendarWidget;
class QMenu;

namespace datelark::cc {

// A date as a user types it, day first: "20.11.2026", "5.3.2025", "5.3.85", or day and month
// alone ("24.08", an event that recurs without a year). Dots separate the parts; a comma, slash,
// dash or blank typed instead counts as a dot.
struct TypedDate {
    enum class State {
        Empty,     // nothing typed
        Partial,   // on the way to a date ("20.", "20.11.20" while the year is being typed)
        Complete,  // a real date, with or without a year
        Invalid,   // cannot become a date ("31.02.2025", "20.13", letters)
    };
    State state = State::Empty;
    int day = 0;
    int month = 0;
    int year = 0;  // 0: no year

    bool complete() const { return state == State::Complete; }
    bool hasYear() const { return year != 0; }
    // "dd.MM.yyyy", or "dd.MM" without a year; empty unless complete.
    QString text() const;
};

// Reads typed text. finished: the user has left the field, so what is still partial cannot be
// completed any more and is invalid (a year of one or three digits, a lone day). A two-digit year
// is this century's up to ten years ahead of the current one, else the last century's ("85" is
// 1985, "30" is 2030 in 2026).
TypedDate readTypedDate(const QString& text, bool finished, int currentYear);

// The event dialog's date: a line edit that takes the date as typed, shows it the way the events
// file keeps it once the user leaves it, and marks in red (with a tooltip that says what is
// expected) what cannot be a date, leaving the text as typed. A calendar drops down from its
// picture, or with Alt+Down or F4.
class DateField final : public QLineEdit {
    Q_OBJECT
public:
    explicit DateField(QWidget* parent = nullptr);

    // The date shown; a date without a year falls in the current year. Invalid while the text is
    // not a complete date.
    QDate date() const;
    void setDate(const QDate& date);
    // The date as the events file keeps it ("dd.MM.yyyy" or "dd.MM"); empty while not complete.
    QString eventDate() const;
    // Shows an event's date text, with or without its year; false (nothing changed) when the text
    // is not a date.
    bool setEventDate(const QString& eventDate);
    bool isComplete() const { return m_typed.complete(); }
    // True when the user has changed the date since it was last set by the program.
    bool changedByUser() const { return m_changedByUser; }
    bool marked() const { return m_marked; }

    QMenu* calendarMenu() const { return m_menu; }
    QCalendarWidget* calendar() const { return m_calendar; }
    void showCalendar();

signals:
    // The date (or its absence) changed: typed, picked or set.
    void dateChanged(const QDate& date);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void reread(bool finished);
    void setMarked(bool marked);
    void showTyped(const TypedDate& typed);

    TypedDate m_typed;
    bool m_changedByUser = false;
    bool m_marked = false;
    QMenu* m_menu = nullptr;
    QCalendarWidget* m_calendar = nullptr;
};

}  // namespace datelark::cc
