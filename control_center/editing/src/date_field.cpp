/*
 * A date text field that takes a day and month with an optional year, typed with any of five
 * separators, plus a drop-down calendar. readTypedDate parses the text into a TypedDate that is
 * Complete, Partial, Invalid, or the default for blank text. DateField rereads the text on each
 * user edit and again when editing ends, rewrites a finished date in its stored form, marks bad
 * input in red, and emits dateChanged only when something it reports has moved. Setters from code
 * go through showTyped, whose setText raises no textEdited, so they never loop back into reread.
 */
#include "cc_editing/date_field.h"

#include "look/colors.h"
#include "platform/clock.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QMenu>
#include <QStyle>
#include <QWidgetAction>

namespace datelark::cc {

namespace {

const QString kHint = QStringLiteral("День, месяц и год через точку, например 20.11.2026; год можно не указывать");
const QString kNotADate =
    QStringLiteral("Это не дата. Введите день, месяц и год через точку, например 20.11.2026");
constexpr int kLeapYear = 2000;  // day and month alone are checked against a year that has 29.02

bool isSeparator(QChar c)
{
    return c == u'.' || c == u',' || c == u'/' || c == u'-' || c == u' ';
}

// Two-digit years reach at most ten years ahead: with currentYear 2026, '36' becomes 2036 and '37'
// becomes 1937.
int yearOfTwoDigits(int twoDigits, int currentYear)
{
    const int century = currentYear / 100 * 100;
    return twoDigits <= currentYear % 100 + 10 ? century + twoDigits : century - 100 + twoDigits;
}

}  // namespace

// Zero-padded to the events file form: day 5 and month 3 give '05.03', and with year 2026
// '05.03.2026'; anything not Complete gives an empty string.
QString TypedDate::text() const
{
    if (!complete())
        return {};
    const QString dayMonth = QStringLiteral("%1.%2").arg(day, 2, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
    return hasYear() ? dayMonth + u'.' + QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0')) : dayMonth;
}

// finished says the user is done; while typing, text that could still grow into a date is Partial
// rather than Invalid.
TypedDate readTypedDate(const QString& text, bool finished, int currentYear)
{
    using State = TypedDate::State;
    TypedDate typed;
    QString clean = text.trimmed();
    if (clean.isEmpty())
        return typed;
    // From here on, every early return leaves the input Invalid unless its branch lifts it to
    // Partial.
    typed.state = State::Invalid;
    for (QChar& c : clean) {
        if (isSeparator(c))
            c = u'.';
        else if (c < u'0' || c > u'9')
            return typed;
    }
    // A dot typed after a part only says that the next part comes.
    const bool trailingDot = clean.endsWith(u'.');
    if (trailingDot)
        clean.chop(1);
    const QStringList parts = clean.split(u'.');
    if (parts.size() > 3)
        return typed;
    for (const QString& part : parts) {
        if (part.isEmpty())
            return typed;
    }
    // Only the part under the cursor may still grow; a trailing dot or a finished edit closes it.
    const bool typingLastPart = !finished && !trailingDot;
    // Day and month: one or two digits, never 0; a lone "0" may still become "05".
    for (int i = 0; i < std::min<int>(2, int(parts.size())); ++i) {
        const QString& part = parts[i];
        const int value = part.toInt();
        const bool last = i == parts.size() - 1;
        if (part.size() > 2 || value > (i == 0 ? 31 : 12))
            return typed;
        if (value == 0) {
            if (last && typingLastPart && part.size() == 1)
                typed.state = State::Partial;
            return typed;
        }
    }
    // A lone day such as '20' is Partial while typing and Invalid once finished.
    if (parts.size() == 1) {
        if (!finished)
            typed.state = State::Partial;
        return typed;
    }
    typed.day = parts[0].toInt();
    typed.month = parts[1].toInt();
    if (parts.size() == 3) {
        const QString& year = parts[2];
        if (year.size() > 4)
            return typed;
        // One or three year digits mean the year is still being typed: '20.11.202' is Partial
        // while typing and Invalid otherwise.
        if (year.size() == 1 || year.size() == 3) {
            if (typingLastPart)
                typed.state = State::Partial;
            return typed;
        }
        typed.year = year.size() == 2 ? yearOfTwoDigits(year.toInt(), currentYear) : year.toInt();
        if (typed.year < 1000) {
            if (typingLastPart && year.startsWith(u'0'))
                typed.state = State::Partial;
            return typed;
        }
    } else if (trailingDot && !finished) {
        // "20.11." waits for its year; left like this it is a date without one.
        typed.state = State::Partial;
        return typed;
    }
    // Without a year, '29.02' passes and '31.04' fails; with a year, '29.02.2027' fails.
    if (!QDate(typed.hasYear() ? typed.year : kLeapYear, typed.month, typed.day).isValid())
        return typed;
    // Complete can be provisional: '20.1' while typing already reads as 20 January, and it is
    // reread once '20.11' is typed.
    typed.state = State::Complete;
    return typed;
}

DateField::DateField(QWidget* parent) : QLineEdit(parent)
{
    setToolTip(kHint);
    setMaxLength(16);
    m_menu = new QMenu(this);
    m_calendar = new QCalendarWidget(m_menu);
    m_calendar->setObjectName(QStringLiteral("Calendar"));
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setGridVisible(true);
    auto* holder = new QWidgetAction(m_menu);
    holder->setDefaultWidget(m_calendar);
    m_menu->addAction(holder);
    QAction* drop = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    drop->setObjectName(QStringLiteral("CalendarAction"));
    drop->setToolTip(QStringLiteral("Выбрать дату в календаре (Alt+Вниз)"));
    connect(drop, &QAction::triggered, this, &DateField::showCalendar);
    // A picked date always carries its year; dateChanged fires only if the date differs from
    // before.
    connect(m_calendar, &QCalendarWidget::clicked, this, [this](QDate picked) {
        m_menu->close();
        const QDate before = date();
        showTyped({TypedDate::State::Complete, picked.day(), picked.month(), picked.year()});
        m_changedByUser = true;
        if (date() != before)
            emit dateChanged(date());
    });
    // textEdited comes only from the user, so setText from code does not mark the field as changed
    // by the user.
    connect(this, &QLineEdit::textEdited, this, [this] {
        m_changedByUser = true;
        reread(false);
    });
    connect(this, &QLineEdit::editingFinished, this, [this] { reread(true); });
}

QDate DateField::date() const
{
    if (!m_typed.complete())
        return {};
    // A date without a year falls in the current year.
    return QDate(m_typed.hasYear() ? m_typed.year : Clock::today().year(), m_typed.month, m_typed.day);
}

void DateField::setDate(const QDate& date)
{
    const QDate before = this->date();
    if (date.isValid())
        showTyped({TypedDate::State::Complete, date.day(), date.month(), date.year()});
    else
        showTyped({});
    // The value comes from code here, so the user-change flag is cleared.
    m_changedByUser = false;
    if (this->date() != before)
        emit dateChanged(this->date());
}

QString DateField::eventDate() const
{
    return m_typed.text();
}

bool DateField::setEventDate(const QString& eventDate)
{
    // Anything short of a complete date is refused and leaves the field as it was.
    const TypedDate typed = readTypedDate(eventDate, true, Clock::today().year());
    if (!typed.complete())
        return false;
    const QDate before = date();
    showTyped(typed);
    m_changedByUser = false;
    if (date() != before)
        emit dateChanged(date());
    return true;
}

void DateField::showCalendar()
{
    const QDate shown = date().isValid() ? date() : Clock::today();
    m_calendar->setSelectedDate(shown);
    m_calendar->setCurrentPage(shown.year(), shown.month());
    m_menu->popup(mapToGlobal(QPoint(0, height())));
    // Focus goes to the calendar so the arrow keys and Enter pick a day at once.
    m_calendar->setFocus();
}

void DateField::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F4 || (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier))) {
        showCalendar();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DateField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Every loss of focus rereads as finished; when editingFinished also ran, the repeat pass
    // changes nothing and so emits nothing.
    reread(true);
}

void DateField::reread(bool finished)
{
    const QDate before = date();
    const bool wasComplete = m_typed.complete();
    const QString wasText = m_typed.text();
    m_typed = readTypedDate(text(), finished, Clock::today().year());
    // Once the user is done, a date shows as the events file will keep it; anything else stays
    // as typed, marked.
    if (finished && m_typed.complete() && text() != m_typed.text())
        setText(m_typed.text());
    // Invalid text is marked at once; half-typed text such as '20.' is marked only when finished.
    const bool bad = m_typed.state == TypedDate::State::Invalid || (finished && m_typed.state == TypedDate::State::Partial);
    setMarked(bad);
    // The text test catches changes the date misses: '20.11' and '20.11' with the current year
    // give the same date() but are stored differently.
    if (date() != before || m_typed.complete() != wasComplete || m_typed.text() != wasText)
        emit dateChanged(date());
}

void DateField::setMarked(bool marked)
{
    m_marked = marked;
    QPalette pal = palette();
    pal.setColor(QPalette::Text, marked ? look::toQColor(look::kRed) : QPalette().color(QPalette::Text));
    setPalette(pal);
    setToolTip(marked ? kNotADate : kHint);
    // Screen readers hear the error as the description, which is cleared when the mark goes.
    setAccessibleDescription(marked ? kNotADate : QString());
}

void DateField::showTyped(const TypedDate& typed)
{
    m_typed = typed;
    setText(typed.text());
    setMarked(false);
}

}  // namespace datelark::cc
