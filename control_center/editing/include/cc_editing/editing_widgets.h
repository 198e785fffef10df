#pragma once

#include "service/schedule_request.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QComboBox;
class QDialog;
class QLabel;
class QTimer;
class QVBoxLayout;
class QWidget;

namespace datelark::look {
class FlatButton;
class FooterStrip;
class Panel;
class SideStrip;
}  // namespace datelark::look

namespace datelark::cc {

// Parts the event and the group dialog share.

// A localized text of the installation's Config/default.lan (empty when it has none).
QString localizedText(const QString& key);

// " Datelark " + " " + version + " ", the footer caption of both dialogs.
QString footerCaption();

// A dialog of fixed size with the suite's left strip and a cream body; the fields go into the
// body's column, the footer last.
struct DialogBody {
    look::SideStrip* strip = nullptr;
    look::Panel* panel = nullptr;
    QVBoxLayout* column = nullptr;
};
DialogBody makeDialogBody(QDialog* dialog, const char* name, int width, int height);

// The footer: " Datelark " + version, then "Отмена" (RzButton2) and "Готово" (RzButton1), whose
// text takes hoverColor while the mouse is over them.
struct DialogFooter {
    look::FooterStrip* strip = nullptr;
    QLabel* caption = nullptr;
    look::FlatButton* cancel = nullptr;
    look::FlatButton* done = nullptr;
};
DialogFooter makeDialogFooter(const DialogBody& body, const QColor& hoverColor);

// The SMS reminder choice: "Нет" and the given word, with their status pictures.
QComboBox* makeSmsChoice(QWidget* parent, const QString& scheduleWord);

// Enables or disables "Готово", greying its text while it is off.
void enableDone(look::FlatButton* button, bool enabled);

// The warning period choice: "1" to "60", editable, "1" selected. Each entry carries its days.
QComboBox* makePeriodChoice(QWidget* parent, const char* name, const QString& accessibleName);
// An event's period 0 takes its group's: the entry "как у группы (N дн.)", first in the list.
void addAsGroupPeriod(QComboBox* choice);
// "как у группы (N дн.)"; without N when the group is unknown (groupDays < 0).
QString asGroupPeriodText(int groupDays);
void showAsGroupDays(QComboBox* choice, int groupDays);
// A period text that is neither an entry nor a whole number goes back to "1". While the user is still typing an
// empty text is left alone (finished = false); once editing ends it is reset too.
void resetPeriodUnlessNumber(QComboBox* choice, bool finished);
int periodOf(QComboBox* choice);
// Shows a stored period: its entry, or the number typed in when the list has none (0, 90).
void selectPeriod(QComboBox* choice, int days);

// A caption label in the dialogs' face, naming the control it belongs to.
QLabel* makeCaption(const QString& text, QWidget* parent, QWidget* buddy = nullptr);

// Frame and text of an edit in one colour (the edits sit in flat rounded panels).
void setEditColor(look::Panel* frame, QWidget* edit, const QColor& color);

// The SMS request a dialog sends when "Готово" is pressed. It runs on a worker, so the dialog
// stays responsive while a slow service takes its time: the held controls are off and the cursor
// is busy until the answer is in, and a second "Готово" finds the request under way. The answer
// goes to `onAnswer` on the dialog's thread (empty when nothing came back).
class DialogSmsRequest final {
public:
    DialogSmsRequest(QWidget* dialog, QList<QWidget*> held);
    DialogSmsRequest(const DialogSmsRequest&) = delete;
    DialogSmsRequest& operator=(const DialogSmsRequest&) = delete;

    // False, and nothing is sent, when the batch is empty or a request is under way.
    bool start(ScheduleMode mode, const ScheduleBatch& batch, const QString& confirmedPhone,
               std::function<void(const QString& answer)> onAnswer);
    bool inFlight() const { return m_request.inFlight(); }
    // The poll ("SmsRequestPoll"), every ScheduleRequest::kPollInterval ms while a request runs.
    QTimer* timer() const { return m_timer; }

private:
    void poll();
    void hold(bool held);

    QWidget* m_dialog;
    QList<QWidget*> m_held;
    QTimer* m_timer;
    ScheduleRequest m_request;
    std::function<void(const QString&)> m_onAnswer;
};

// Sets a button's text colour while the mouse is over it and restores it when the mouse leaves.
class HoverTextColor final : public QObject {
    Q_OBJECT
public:
    HoverTextColor(look::FlatButton* button, const QColor& hoverColor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    look::FlatButton* m_button;
    QColor m_hover;
    QColor m_rest;
};

}  // namespace datelark::cc
