/*
 * Sets up a QScrollArea to hold an EventRowList that scrolls only vertically, and steps its scroll
 * bar up or down within range. Wheel turns over the viewport become turnedUp and turnedDown
 * signals instead of the area's own scrolling.
 */
#include "reminders/row_scroll_box.h"

#include "reminders/event_row_list.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace datelark {

EventRowList* setUpRowScrollBox(QScrollArea* box, const RowStyle& style)
{
    box->setFrameShape(QFrame::NoFrame);
    // A resizable widget follows the area's width; with the horizontal bar off, rows never scroll
    // sideways.
    box->setWidgetResizable(true);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setFocusPolicy(Qt::WheelFocus);
    auto* rows = new EventRowList(box, style);
    rows->setObjectName(QStringLiteral("ScrollBox1Rows"));
    box->setWidget(rows);
    return rows;
}

void scrollRowsDown(QScrollArea* box, int step)
{
    QScrollBar* bar = box->verticalScrollBar();
    // Clamped at the maximum, e.g. value 90, step 20 and maximum 100 give 100.
    bar->setValue(qMin(bar->maximum(), bar->value() + step));
}

void scrollRowsUp(QScrollArea* box, int step)
{
    QScrollBar* bar = box->verticalScrollBar();
    // Clamped at 0, e.g. value 10 and step 20 give 0.
    bar->setValue(qMax(0, bar->value() - step));
}

RowWheelWatcher::RowWheelWatcher(QScrollArea* box) : QObject(box), m_viewport(box->viewport())
{
    m_viewport->installEventFilter(this);
}

bool RowWheelWatcher::eventFilter(QObject* watched, QEvent* event)
{
    // Other objects and other event types go on to the base filter.
    if (watched != m_viewport || event->type() != QEvent::Wheel)
        return QObject::eventFilter(watched, event);
    const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
    if (delta < 0)
        Q_EMIT turnedDown();
    else if (delta > 0)
        Q_EMIT turnedUp();
    // Every wheel event over the viewport is consumed, even one with no vertical delta, so the
    // area itself never scrolls by wheel.
    return true;
}

}  // namespace datelark
