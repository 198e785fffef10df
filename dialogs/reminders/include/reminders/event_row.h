#pragma once

#include "look/panel.h"
#include "reminders/description_label.h"
#include "reminders/row_look.h"

class QLabel;
class TReminderEvent;

namespace datelark::look {
class PictureLabel;
}

namespace datelark {

// One row of an actual-events list (reminder window, tray notifier, gadget): the date label and
// icon strip on the left, the description beside them. The row and its status picture carry the
// event's position in the actual events as their "tag".
class EventRow final : public look::Panel {
    Q_OBJECT
public:
    static constexpr int kHeight = 50;
    static constexpr int kLeftBlockWidth = 100;

    EventRow(int tag, const TReminderEvent& event, const RowStyle& style, QWidget* parent);
    EventRow(int tag, const TReminderEvent& event, QWidget* parent)
        : EventRow(tag, event, RowStyle::reminderWindow(), parent)
    {
    }
    // The panel of a list without actual events.
    static look::Panel* makeEmptyPanel(QWidget* parent);

    int tag() const { return m_tag; }
    const RowStyle& style() const { return m_style; }
    QLabel* dateLabel() const { return m_date; }
    DescriptionLabel* description() const { return m_description; }
    // The icon strip's pictures; nullptr for an event without a date, which has no strip.
    look::PictureLabel* groupPicture() const { return m_group; }
    look::PictureLabel* statusPicture() const { return m_status; }
    look::PictureLabel* emailPicture() const { return m_email; }
    look::PictureLabel* smsPicture() const { return m_sms; }
    bool hasIconStrip() const { return m_status != nullptr; }

    // Draws the status picture for the status index and sets its hint from the style's hints (an
    // empty hint keeps the one it has).
    void showStatus(int statusIndex);
    // The same after the picture was used, with the hints for that moment.
    void showStatusAfterClick(int statusIndex);
    // The status picture's hint when SMS reminders are not set up.
    void showNotSetUp();
    // While the event's SMS request is under way the status picture shows that it is busy, and
    // the status drawing above leaves it so; after it the caller draws the new status.
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    inline static const QString kBusyHint = QStringLiteral("Запрос к сервису отправлен, ждём ответа…");

Q_SIGNALS:
    void mouseMoved();
    void descriptionClicked();
    // A picture of the icon strip was clicked or the mouse entered it.
    void statusClicked(QObject* picture);
    void emailClicked(QObject* picture);
    void smsClicked(QObject* picture);
    void pictureEntered(datelark::look::PictureLabel* picture);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void buildIconStrip(QWidget* leftBlock, const TReminderEvent& event);
    void setStatusPicture(int statusIndex, const QString& hint);

    int m_tag;
    bool m_busy = false;
    RowStyle m_style;
    QLabel* m_date = nullptr;
    DescriptionLabel* m_description = nullptr;
    look::PictureLabel* m_group = nullptr;
    look::PictureLabel* m_status = nullptr;
    look::PictureLabel* m_email = nullptr;
    look::PictureLabel* m_sms = nullptr;
};

}  // namespace datelark
