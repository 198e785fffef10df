#pragma once

#include "model/events.h"
#include "reminders/row_look.h"

#include <QList>
#include <QWidget>

#include <map>
#include <vector>

class QLabel;
class QScrollArea;

namespace datelark {

class EventRow;

// The rows of an actual-events list inside its scroll area, stacked from the top in list order,
// 5 pixels down, each the full width. Only the rows in and near the visible part exist: they are
// built as they scroll into view and dropped once far out of it, so a list of thousands of events
// opens at once and keeps little memory. The list is as tall as all its rows, so the scroll bar
// and the wheel move over the whole list. An empty list shows the "Нет актуальных событий" panel.
class EventRowList final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTopMargin = 5;

    EventRowList(QScrollArea* area, const RowStyle& style);

    // Shows these events (row i showing entry i), dropping every row built before. The first
    // `missed` of them are reminders of days that passed while nothing was shown: they stand
    // under the caption "Пропущенные события (N)".
    void setEvents(const std::vector<TReminderEventPtr>& events, int missed = 0);
    void clear();

    int count() const { return int(m_events.size()); }
    int missedCount() const { return m_missed; }
    // The caption over the missed events; nullptr when there are none.
    QLabel* missedCaption() const { return m_missedCaption; }
    // The rows that exist now, in list order.
    QList<EventRow*> rows() const;
    EventRow* row(int index) const;
    // Top of row `index` inside the list.
    int rowTop(int index) const;

Q_SIGNALS:
    // A row was built; the owner connects its actions and draws its status.
    void rowCreated(datelark::EventRow* row);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateRows();
    void dropRow(std::map<int, EventRow*>::iterator it);
    void chainTabOrder();
    int indexAt(int y) const;

    QScrollArea* m_area;
    RowStyle m_style;
    std::vector<TReminderEventPtr> m_events;
    std::vector<int> m_tops;  // m_tops[i]: top of row i; one more entry: the bottom of the last row
    std::map<int, EventRow*> m_rows;
    QWidget* m_emptyPanel = nullptr;
    QLabel* m_missedCaption = nullptr;
    int m_missed = 0;
    bool m_updating = false;
};

}  // namespace datelark
