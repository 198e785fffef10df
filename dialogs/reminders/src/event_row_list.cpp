#include "reminders/event_row_list.h"

#include "look/colors.h"
#include "reminders/event_row.h"

#include <QScrollBar>

#include <utility>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace datelark {

EventRowList::EventRowList(int topMargin, QWidget* parent)
    : QScrollArea(parent), m_topMargin(topMargin)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::WheelFocus);
    viewport()->installEventFilter(this);
    setWidget(makeHost());
}

QWidget* EventRowList::makeHost() const
{
    auto* host = new QWidget;
    host->setObjectName(objectName() + QStringLiteral("Rows"));
    QPalette cream = host->palette();
    cream.setColor(QPalette::Window, look::toQColor(look::kCream));
    host->setPalette(cream);
    host->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, m_topMargin, 0, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignTop);
    return host;
}

void EventRowList::beginRows()
{
    delete m_pending;
    m_pending = makeHost();
}

void EventRowList::addRow(QWidget* row)
{
    QWidget* host = rowsHost();
    row->setParent(host);
    host->layout()->addWidget(row);
}

void EventRowList::showRows()
{
    if (!m_pending)
        return;
    QWidget* old = takeWidget();
    setWidget(std::exchange(m_pending, nullptr));
    if (old) {
        old->hide();
        // A row's handler may be what asked for the rebuild.
        old->deleteLater();
    }
}

QList<EventRow*> EventRowList::rows() const
{
    return widget() ? widget()->findChildren<EventRow*>(QString(), Qt::FindDirectChildrenOnly) : QList<EventRow*>{};
}

int EventRowList::panelCount() const
{
    return widget() ? int(widget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size()) : 0;
}

void EventRowList::stepDown()
{
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(qMin(bar->maximum(), bar->value() + kWheelStep));
}

void EventRowList::stepUp()
{
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(qMax(0, bar->value() - kWheelStep));
}

bool EventRowList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == viewport() && event->type() == QEvent::Wheel) {
        const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        if (delta < 0)
            Q_EMIT wheelDown();
        else if (delta > 0)
            Q_EMIT wheelUp();
        return true;
    }
    return QScrollArea::eventFilter(watched, event);
}

}  // namespace datelark
