#pragma once

#include "look/panel.h"

class QLabel;
class TReminderEvent;

namespace datelark::look {
class PictureLabel;
}

namespace datelark {

// One row of the reminder window: the date label and icon strip on the left, the description
// beside them. The row and its status picture carry the event's position as their "tag".
class EventRow final : public look::Panel {
    Q_OBJECT
public:
    static constexpr int kHeight = 50;
    static constexpr int kLeftBlockWidth = 100;

    EventRow(int tag, const TReminderEvent& event, QWidget* parent);
    // The panel of a window without actual events.
    static look::Panel* makeEmptyPanel(QWidget* parent);

    int tag() const { return m_tag; }
    QLabel* dateLabel() const { return m_date; }
    QLabel* description() const { return m_description; }
    // The icon strip's pictures; nullptr for an event without a date, which has no strip.
    look::PictureLabel* groupPicture() const { return m_group; }
    look::PictureLabel* statusPicture() const { return m_status; }
    look::PictureLabel* emailPicture() const { return m_email; }
    look::PictureLabel* smsPicture() const { return m_sms; }
    bool hasIconStrip() const { return m_status != nullptr; }

    // Draws the status picture for the status index and sets its hint (an empty hint keeps the one
    // it has).
    void showStatus(int statusIndex);

Q_SIGNALS:
    void mouseMoved();
    void descriptionClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void buildIconStrip(QWidget* leftBlock, const TReminderEvent& event);

    int m_tag;
    QLabel* m_date = nullptr;
    QLabel* m_description = nullptr;
    look::PictureLabel* m_group = nullptr;
    look::PictureLabel* m_status = nullptr;
    look::PictureLabel* m_email = nullptr;
    look::PictureLabel* m_sms = nullptr;
};

}  // namespace datelark
