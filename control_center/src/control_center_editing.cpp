// Adding and editing events and groups through their dialogs.

#include "control_center/control_center_form.h"

#include "cc_editing/event_form.h"
#include "cc_editing/group_form.h"
#include "control_center/event_rows.h"
#include "control_center/group_tab_bar.h"
#include "control_center/report_list_model.h"
#include "control_center/report_view.h"
#include "model/events.h"

#include <algorithm>

using namespace datelark;

namespace {

// setEditMode is called with one of these two flags before every dialog below opens: kAdd for a
// new event or group, kEdit for an existing one.
const QString kAdd = QStringLiteral("a");
const QString kEdit = QStringLiteral("e");

// Finds the shared owner of an event that a list row holds only by raw pointer, so the event stays
// alive while its dialog is open. Returns null when the event is no longer in Events.EventsList,
// and the caller then does nothing.
TReminderEventPtr storedEvent(const TReminderEvent* event)
{
    const auto& list = Events.EventsList;
    const auto found = std::find_if(list.begin(), list.end(), [event](const TReminderEventPtr& e) { return e.get() == event; });
    return found == list.end() ? nullptr : *found;
}

// The same lookup for a group in Groups.GroupsList.
TReminderGroupPtr storedGroup(const TReminderGroup* group)
{
    const auto& list = Groups.GroupsList;
    const auto found = std::find_if(list.begin(), list.end(), [group](const TReminderGroupPtr& g) { return g.get() == group; });
    return found == list.end() ? nullptr : *found;
}

}  // namespace

void TForm1::AddEventClick()
{
    // Every command in this file asks refuseEditing first and opens nothing when it returns true.
    if (refuseEditing())
        return;
    setEditMode(kAdd);
    // A null event makes the dialog create a new one. After it closes, the whole list of the
    // current group is rebuilt instead of one row being patched.
    TForm2 dialog(*this, nullptr, this);
    emit dialogOpened(&dialog);
    dialog.exec();
    ShowEventsOfCurrentGroup();
    RzListView1->setFocus();
}

void TForm1::EditEventClick()
{
    if (refuseEditing())
        return;
    const QList<int> selected = RzListView1->selectedPositions();
    if (selected.isEmpty())
        return;
    // Only the first selected row is edited, even when several are selected.
    const TReminderEventPtr event = storedEvent(m_eventsModel->row(selected.front()).Event);
    if (!event)
        return;
    setEditMode(kEdit);
    {
        // The dialog lives in its own scope, so it is destroyed before its row is looked up and
        // refreshed.
        TForm2 dialog(*this, event, this);
        emit dialogOpened(&dialog);
        dialog.exec();
    }
    // Looked up again: the list may have been rebuilt while the dialog was open.
    const int position = m_eventsModel->positionOf(event.get());
    if (position >= 0) {
        const TReminderGroup* group = currentGroup();
        // On the "Без группы" tab a row stays while its event still has no group.
        const bool stays = group ? event->EventGroup == group->GroupId : noGroupTabShown() && !event->GetGroup();
        if (stays)
            m_eventsModel->setRow(position, eventsListRow(*event));
        else
            m_eventsModel->removeRowAt(position);
    }
    UpdateNoGroupTab();
    RzListView1Click();
    RzListView1->setFocus();
}

void TForm1::AddGroupClick()
{
    if (refuseEditing())
        return;
    setEditMode(kAdd);
    {
        TGroupAForm dialog(*this, nullptr, this);
        emit dialogOpened(&dialog);
        dialog.exec();
    }
    ShowGroupsList();
    RzListView2->setFocus();
}

void TForm1::EditGroupClick()
{
    if (refuseEditing())
        return;
    const QList<int> selected = RzListView2->selectedPositions();
    if (selected.isEmpty())
        return;
    const TReminderGroupPtr group = storedGroup(m_groupsModel->row(selected.front()).Group);
    if (!group)
        return;
    setEditMode(kEdit);
    {
        TGroupAForm dialog(*this, group, this);
        emit dialogOpened(&dialog);
        dialog.exec();
    }
    const int row = m_groupsModel->positionOf(group.get());
    if (row >= 0)
        m_groupsModel->setRow(row, groupsListRow(*group, group->GetEventsCount()));
    RzListView2->setFocus();
    ShowEventsOfCurrentGroup();
    // If the group left Groups.GroupsList while the dialog was open, find returns end, position
    // equals the size, and no tab is touched.
    const int position = int(std::find(Groups.GroupsList.begin(), Groups.GroupsList.end(), group) - Groups.GroupsList.begin());
    if (position < int(Groups.GroupsList.size()))
        SetGroupTab(position, *group);
}
