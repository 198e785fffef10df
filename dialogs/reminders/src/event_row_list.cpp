/*
 * Keeps the rows of an actual-events list positioned by a table of tops computed once per
 * setEvents, and builds or drops rows in updateRows, which runs on every scroll bar change, every
 * resize and every new set of events. Row i is built from entry i and placed at m_tops[i];
 * rowCreated fires before it is shown so the owner can connect and draw it first. Dropped rows,
 * the empty panel and the missed caption are hidden at once and deleted later. After each build
 * the tab order is chained again in list order.
 */
#include "reminders/event_row_list.h"

#include "look/picture_label.h"
#include "reminders/event_row.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace datelark {
namespace {

// Rows are kept from one screen above the visible part to two below it, and at least this many
// pixels of them, so that the first screen is there before the window has its final size.
constexpr int kLeastKeptHeight = 600;
// The missed caption shifts every row down by this many pixels.
constexpr int kMissedCaptionHeight = 20;

template <typename Widget>
void dropLater(Widget*& widget)
{
    // Hiding now makes the widget vanish at once; the pointer is nulled so a second call does
    // nothing.
    if (!widget)
        return;
    widget->hide();
    widget->deleteLater();
    widget = nullptr;
}

}  // namespace

EventRowList::EventRowList(QScrollArea* area, const RowStyle& style)
    : m_area(area), m_style(style)
{
    // Every scroll step rebuilds the window of existing rows around the new position.
    connect(m_area->verticalScrollBar(), &QScrollBar::valueChanged, this, &EventRowList::updateRows);
    // Even an empty list has one top, the margin, so rowTop and indexAt always have an entry to
    // read.
    m_tops.push_back(kTopMargin);
}

void EventRowList::clear()
{
    setEvents({});
}

void EventRowList::setEvents(const std::vector<TReminderEventPtr>& events, int missed)
{
    while (!m_rows.empty())
        dropRow(m_rows.begin());
    dropLater(m_emptyPanel);
    dropLater(m_missedCaption);

    m_events = events;
    // Clamped to the entries given: 5 missed of 3 events becomes 3, a negative count 0.
    m_missed = qBound(0, missed, int(m_events.size()));
    m_tops.assign(1, kTopMargin);
    if (m_missed > 0) {
        m_missedCaption = new QLabel(QStringLiteral("Пропущенные события (%1)").arg(m_missed), this);
        m_missedCaption->setObjectName(QStringLiteral("MissedCaption"));
        m_missedCaption->setAccessibleName(m_missedCaption->text());
        QFont bold = m_missedCaption->font();
        bold.setBold(true);
        m_missedCaption->setFont(bold);
        QPalette grey = m_missedCaption->palette();
        grey.setColor(QPalette::WindowText, QColor(0x60, 0x60, 0x60));
        m_missedCaption->setPalette(grey);
        m_missedCaption->setGeometry(4, kTopMargin, width() - 4, kMissedCaptionHeight);
        m_missedCaption->show();
        // With the caption the first row starts at 5 + 20 = 25 instead of 5.
        m_tops[0] += kMissedCaptionHeight;
    }
    m_tops.reserve(m_events.size() + 1);
    for (const TReminderEventPtr& event : m_events)
        m_tops.push_back(m_tops.back() + m_style.heightFor(event->EventDescription));

    if (m_events.empty()) {
        m_emptyPanel = EventRow::makeEmptyPanel(this);
        m_emptyPanel->setGeometry(0, kTopMargin, width(), m_emptyPanel->height());
        m_emptyPanel->show();
        setMinimumHeight(kTopMargin + m_emptyPanel->height());
    } else {
        // The list is at least as tall as all its rows, built or not, so the scroll range covers
        // the whole list.
        setMinimumHeight(m_tops.back());
    }
    updateRows();
}

QList<EventRow*> EventRowList::rows() const
{
    QList<EventRow*> list;
    list.reserve(int(m_rows.size()));
    for (const auto& [index, row] : m_rows)
        list.append(row);
    return list;
}

EventRow* EventRowList::row(int index) const
{
    const auto it = m_rows.find(index);
    return it == m_rows.end() ? nullptr : it->second;
}

int EventRowList::rowTop(int index) const
{
    // Index count reads the extra entry, the bottom of the last row; anything out of range is
    // clamped.
    return m_tops[std::size_t(qBound(0, index, count()))];
}

int EventRowList::indexAt(int y) const
{
    // The last row whose top is at or above y.
    const auto it = std::upper_bound(m_tops.begin(), m_tops.end() - 1, y);
    return qBound(0, int(it - m_tops.begin()) - 1, qMax(0, count() - 1));
}

void EventRowList::updateRows()
{
    // Guards against this running again from inside itself while rows are built or dropped.
    if (m_updating || m_events.empty())
        return;
    m_updating = true;
    const int page = qMax(m_area->viewport()->height(), 1);
    const int visibleTop = m_area->verticalScrollBar()->value();
    const int keepTop = visibleTop - page;
    // With a 300-pixel viewport scrolled to 1000, rows from 700 to 1600 are kept; 2 × 300 is below
    // 600, so the 600-pixel least height decides.
    const int keepBottom = visibleTop + qMax(2 * page, kLeastKeptHeight);
    const int first = indexAt(keepTop);
    const int last = indexAt(keepBottom);

    // Rows far out of view go, unless the keyboard focus is in one of them.
    QWidget* focus = QApplication::focusWidget();
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        const bool outside = it->first < first || it->first > last;
        if (outside && !(focus && it->second->isAncestorOf(focus)))
            dropRow(it++);
        else
            ++it;
    }

    bool built = false;
    for (int i = first; i <= last; ++i) {
        if (m_rows.count(i))
            continue;
        auto* row = new EventRow(i, *m_events[std::size_t(i)], m_style, this);
        row->setGeometry(0, m_tops[std::size_t(i)], width(), m_tops[std::size_t(i) + 1] - m_tops[std::size_t(i)]);
        m_rows.emplace(i, row);
        // Emitted before show, so the row appears already connected and with its status drawn.
        Q_EMIT rowCreated(row);
        row->show();
        built = true;
    }
    if (built)
        chainTabOrder();
    m_updating = false;
}

void EventRowList::dropRow(std::map<int, EventRow*>::iterator it)
{
    EventRow* row = it->second;
    m_rows.erase(it);
    // Later, since the row may be the sender of what is running now.
    row->hide();
    row->deleteLater();
}

void EventRowList::chainTabOrder()
{
    // Tab goes through the rows in list order, whatever order they were built in.
    QWidget* previous = nullptr;
    for (const auto& [index, row] : m_rows) {
        // Rows without an icon strip have no pictures to reach by Tab and are passed over.
        if (!row->hasIconStrip())
            continue;
        for (QWidget* picture : {static_cast<QWidget*>(row->statusPicture()), static_cast<QWidget*>(row->emailPicture()),
                                 static_cast<QWidget*>(row->smsPicture())}) {
            if (previous)
                QWidget::setTabOrder(previous, picture);
            previous = picture;
        }
    }
}

void EventRowList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Rows keep the height they were built with; only the width follows the list.
    for (const auto& [index, row] : m_rows)
        row->resize(width(), row->height());
    if (m_emptyPanel)
        m_emptyPanel->resize(width(), m_emptyPanel->height());
    if (m_missedCaption)
        m_missedCaption->resize(width() - 4, m_missedCaption->height());
    // A resize may change the viewport height, and with it which rows must exist.
    updateRows();
}

}  // namespace datelark
