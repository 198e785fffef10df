#pragma once

#include "model/events.h"

#include <QString>

#include <functional>

class QObject;

namespace datelark {

class RowScheduleRequests;

// The handlers of the three action pictures of a row, as the reminder window and the tray notifier
// run them; each form's handler slot calls these with what differs between the two.

// A yes/no question of the form the picture lies in, asked the way its boxes ask ("0=…" texts);
// true for "Да".
using RowQuestion = std::function<bool(const QString& question)>;

// What a form lends the schedule-or-cancel action of the status picture.
struct StatusPictureForm {
    RowQuestion ask;
    // The form's requests, which send on a worker and redraw the event's row with the answer.
    RowScheduleRequests* requests = nullptr;
    // Without a confirmed phone: what the form offers instead; empty: nothing.
    std::function<void()> whenNotSetUp;
};

// The status picture `picture` of a row: schedules or cancels the SMS reminder of the actual event
// the picture's tag names, after the question for its status; the request goes out on a worker
// and the row shows it busy until the answer is in. A click while the event's request is under
// way is ignored. Timers keep firing while the question is open and a refresh there may read the
// list anew, so the event is looked up again by its identity once the answer is in.
void scheduleFromStatusPicture(QObject* picture, const StatusPictureForm& form);

// Asks `question` about the event of the row `picture` lies in and, on "Да", does `act` with that
// event as found again after the answer. Nothing happens when the row has no event, before the
// question or after it.
void actOnRowEventAfterQuestion(QObject* picture, const QString& question, const RowQuestion& ask,
                                const std::function<void(const TReminderEventPtr& event)>& act);

// The e-mail picture: after "0=Отправить электронное письмо?" opens a new e-mail to the event's
// address with the application title as its subject.
void writeEmailFromPicture(QObject* picture, const RowQuestion& ask);

}  // namespace datelark
