#pragma once

#include <QString>

class QWidget;
class TReminderEvent;
class TReminderGroup;

namespace datelark::cc {

// What the event dialog (TForm2) and the group dialog (TGroupAForm) need from the Control Center's
// main window. The main window implements it; tests use a fake. The dialogs read and write the
// process-wide Events and Groups lists (model/events.h) and the account state themselves.
class EditingHost {
public:
    virtual ~EditingHost() = default;

    // The window the dialogs are modal over; null centres them on the screen.
    virtual QWidget* dialogParent() = 0;

    // Position in Groups of the group whose tab is current on the events page; -1 when there is
    // no group tab (or the current tab is not a group's, such as the tab of events without one).
    virtual int currentGroupTabPosition() const = 0;

    // Rebuilds the groups page's list (names, periods, event counts).
    virtual void showGroups() = 0;

    // A group was appended to Groups: add its tab after the last group tab, with the group's
    // name as caption, its ImageIndex as icon and its position in Groups as tag.
    virtual void appendGroupTab(const TReminderGroup& group) = 0;

    // Sets the tab of the group at this position of Groups to the group's name and icon, with the
    // position as tag.
    virtual void setGroupTab(int groupPosition, const TReminderGroup& group) = 0;

    // The program-wide edit mode, "a" (add) or "e" (edit), set by whoever opens a dialog. A
    // dialog reads it once when it is created.
    virtual QString editMode() const = 0;
    virtual void setEditMode(const QString& mode) = 0;

    // True while a scheduling request of the SMS page that covers this event is still out: its
    // answer is awaited, and the event must not be booked a second time meanwhile.
    virtual bool smsRequestOutFor(const TReminderEvent* event) const
    {
        (void)event;
        return false;
    }
};

}  // namespace datelark::cc
