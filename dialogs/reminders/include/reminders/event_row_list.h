#pragma once

#include <QScrollArea>

namespace datelark {

class EventRow;

// The scroll box of an actual-events list: cream, without a frame, rows stacked from the top at
// their own heights, no horizontal scrolling. The wheel moves the list by a fixed step through
// wheelDown()/wheelUp(), which the form connects to its handlers.
//
// Rebuilding goes through a fresh host widget: the rows are made while the host is not part of
// the window yet, and the old host goes as a whole, so a rebuild costs in proportion to the rows
// instead of once per row for every widget of the window.
class EventRowList final : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kWheelStep = 15;  // pixels per notch

    // topMargin: space above the first row.
    explicit EventRowList(int topMargin = 0, QWidget* parent = nullptr);

    // Starts a new set of rows; until show() the rows added go into a host outside the window.
    void beginRows();
    void addRow(QWidget* row);
    // Puts the new rows in place of the old ones, which are deleted later.
    void showRows();

    // The widget the rows of beginRows() live in (their parent).
    QWidget* rowsHost() const { return m_pending ? m_pending : widget(); }
    QList<EventRow*> rows() const;
    // Every panel of the list: the rows, or the one panel of a list without events.
    int panelCount() const;

    // Move the scroll position by a step, never past either end.
    void stepDown();
    void stepUp();

Q_SIGNALS:
    void wheelDown();
    void wheelUp();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeHost() const;

    int m_topMargin;
    QWidget* m_pending = nullptr;
};

}  // namespace datelark
