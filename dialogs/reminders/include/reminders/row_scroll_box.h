#pragma once

#include <QObject>

class QEvent;
class QScrollArea;

namespace datelark {

class EventRowList;
struct RowStyle;

// Makes `box` the scroll box of an actual-events list in `style`: no frame, no horizontal scroll
// bar, focus by the wheel, and a new row list (named "ScrollBox1Rows") as its widget, which it
// returns. The wheel does not scroll the box on its own: see RowWheelWatcher.
EventRowList* setUpRowScrollBox(QScrollArea* box, const RowStyle& style);

// Moves the list of `box` `step` pixels down or up, within its scroll range.
void scrollRowsDown(QScrollArea* box, int step);
void scrollRowsUp(QScrollArea* box, int step);

// Takes every wheel turn over the viewport of a row scroll box and reports it as a notch down or up
// (a turn without vertical movement only ends there), so that the form's own wheel handlers move
// the list. Owned by the box.
class RowWheelWatcher final : public QObject {
    Q_OBJECT
public:
    explicit RowWheelWatcher(QScrollArea* box);

Q_SIGNALS:
    void turnedDown();
    void turnedUp();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QObject* m_viewport;
};

}  // namespace datelark
