// The main window's lists: the group tabs, the events and group lists, sorting, deleting and
// moving events between groups.

#include "control_center/control_center_form.h"

#include "control_center/event_rows.h"
#include "control_center/group_tab_bar.h"
#include "control_center/list_sort.h"
#include "control_center/report_list_model.h"
#include "control_center/report_view.h"
#include "dialogs/message_box.h"
#include "look/pictures.h"
#include "model/events.h"
#include "sms/sms_page.h"

#include <QItemSelectionModel>
#include <QSet>
#include <QSignalBlocker>

#include <algorithm>
#include <unordered_set>

using namespace datelark;

namespace {

// Keeps the main window's group tabs, events list and groups list in step with the global Groups
// and Events collections. Each group tab's tag is its group's position in Groups.GroupsList. An
// extra last tab tagged kNoGroupTag appears while hasEventsOfDeletedGroups holds. The current
// tab's tag picks what fillEventsList shows. Each edit of the collections (sorting, deleting,
// moving) is followed by RebuildGroupTabs, UpdateNoGroupTab, ShowGroupsList or
// ShowEventsOfCurrentGroup so tags and rows match again. Tab edits run under a QSignalBlocker, so
// RzTabControl1Change stays silent and the events list is refilled by an explicit call.
int positionInGroups(const TReminderGroup* group)
{
    const auto& list = Groups.GroupsList;
    const auto found = std::find_if(list.begin(), list.end(), [group](const TReminderGroupPtr& g) { return g.get() == group; });
    // Matches by pointer identity and gives -1 for a group no longer in the list; the handlers use
    // this to notice a group removed while a question box was open.
    return found == list.end() ? -1 : int(found - list.begin());
}

}  // namespace

int TForm1::currentGroupPosition() const
{
    const int tag = RzTabControl1->tag(RzTabControl1->currentIndex());
    // Any tag outside 0..size-1, such as kNoGroupTag on the no-group tab, gives -1.
    return tag >= 0 && tag < int(Groups.GroupsList.size()) ? tag : -1;
}

TReminderGroup* TForm1::currentGroup() const
{
    const int position = currentGroupPosition();
    return position < 0 ? nullptr : Groups.GroupsList[std::size_t(position)].get();
}

bool TForm1::noGroupTabShown() const
{
    return RzTabControl1->tag(RzTabControl1->currentIndex()) == GroupTabBar::kNoGroupTag;
}

void TForm1::ShowEventsOfCurrentGroup()
{
    fillEventsList();
    // Runs the events list's click handler after the refill so it works on the new rows.
    RzListView1Click();
}

void TForm1::fillEventsList()
{
    const int tab = RzTabControl1->currentIndex();
    const int tag = RzTabControl1->tag(tab);
    if (tag >= 0 && tag < int(Groups.GroupsList.size())) {
        const QString id = Groups.GroupsList[std::size_t(tag)]->GroupId;
        // Rows are built by Events.ShowEvents2 from the group's GroupId, not from its tab
        // position.
        m_eventsModel->rebuild([&id](TReportList& list) { return Events.ShowEvents2(list, id); });
    } else if (tag == GroupTabBar::kNoGroupTag) {
        m_eventsModel->rebuild([](TReportList& list) { return showEventsOfDeletedGroups(list); });
    } else {
        // Any other tag leaves the list empty.
        m_eventsModel->Clear();
    }
}

void TForm1::ShowGroupsList()
{
    // The rows keep their selection and the current row across the rebuild (the counts change
    // under them, the groups stay).
    const QList<int> selected = RzListView2->selectedPositions();
    const int current = RzListView2->currentIndex().row();
    m_groupsModel->rebuild(&showGroupsCounted);
    const int count = m_groupsModel->rowCount();
    // NoUpdate moves the current row without touching the selection; a current row beyond the new
    // count is dropped.
    if (current >= 0 && current < count)
        RzListView2->selectionModel()->setCurrentIndex(m_groupsModel->index(current, 0), QItemSelectionModel::NoUpdate);
    for (int p : selected) {
        // Positions past the new row count are skipped.
        if (p < count)
            RzListView2->selectionModel()->select(m_groupsModel->index(p, 0),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    RzListView2Click();
}

bool TForm1::hasEventsOfDeletedGroups() const
{
    return countEventsOfDeletedGroups() > 0;
}

void TForm1::RebuildGroupTabs(const TReminderGroup* keepGroup)
{
    // Read before the tabs are cleared, since afterwards the current tab is gone.
    const bool onNoGroupTab = noGroupTabShown();
    {
        const QSignalBlocker blocker(RzTabControl1);
        while (RzTabControl1->count() > 0)
            RzTabControl1->removeTab(0);
        for (std::size_t i = 0; i < Groups.GroupsList.size(); ++i) {
            const TReminderGroup& group = *Groups.GroupsList[i];
            const int tab = RzTabControl1->addTab(QIcon(look::groupIcon(group.ImageIndex)), group.GroupName);
            // Tab i is given tag i, the invariant that currentGroupPosition and SetGroupTab rely
            // on.
            RzTabControl1->setTag(tab, int(i));
        }
        // The no-group tab is added last and only while events of deleted groups exist.
        if (hasEventsOfDeletedGroups()) {
            const int tab = RzTabControl1->addTab(kNoGroupCaption);
            RzTabControl1->setTag(tab, GroupTabBar::kNoGroupTag);
        }
        // Choice of the new current tab: keepGroup's position if it is still in GroupsList; with
        // no keepGroup, the no-group tab if it was current and still exists; otherwise tab 0, or
        // -1 with no tabs. A deleted keepGroup gives -1 here, so tab 0 becomes current.
        int kept = keepGroup ? positionInGroups(keepGroup) : -1;
        const int last = RzTabControl1->count() - 1;
        if (!keepGroup && onNoGroupTab && RzTabControl1->tag(last) == GroupTabBar::kNoGroupTag)
            kept = last;
        RzTabControl1->setCurrentIndex(kept >= 0 ? kept : (RzTabControl1->count() > 0 ? 0 : -1));
    }
    // A hidden tab bar does not tell its layout that its height changed.
    RzTabControl1->updateGeometry();
    // The change signal was blocked, so the events list is refilled here.
    ShowEventsOfCurrentGroup();
}

void TForm1::AppendGroupTab(const TReminderGroup& group)
{
    const QSignalBlocker blocker(RzTabControl1);
    // Before the "Без группы" tab, which stays last.
    const int count = RzTabControl1->count();
    const bool noGroupTab = count > 0 && RzTabControl1->tag(count - 1) == GroupTabBar::kNoGroupTag;
    const int tab = RzTabControl1->insertTab(noGroupTab ? count - 1 : count, QIcon(look::groupIcon(group.ImageIndex)),
                                             group.GroupName);
    // The group must already be in GroupsList; otherwise the tag is -1 and the tab shows an empty
    // list.
    RzTabControl1->setTag(tab, positionInGroups(&group));
    RzTabControl1->updateGeometry();
}

void TForm1::SetGroupTab(int position, const TReminderGroup& group)
{
    if (position < 0 || position >= RzTabControl1->count())
        return;
    RzTabControl1->setTabText(position, group.GroupName);
    RzTabControl1->setTabIcon(position, QIcon(look::groupIcon(group.ImageIndex)));
    // Sets the tag to the tab index, which holds only while group tabs come first and in
    // GroupsList order.
    RzTabControl1->setTag(position, position);
}

void TForm1::UpdateNoGroupTab()
{
    const int count = RzTabControl1->count();
    const bool shown = count > 0 && RzTabControl1->tag(count - 1) == GroupTabBar::kNoGroupTag;
    const bool needed = hasEventsOfDeletedGroups();
    // Nothing to change when the tab's presence already matches the need for it.
    if (shown == needed)
        return;
    if (needed) {
        const QSignalBlocker blocker(RzTabControl1);
        const int tab = RzTabControl1->addTab(kNoGroupCaption);
        RzTabControl1->setTag(tab, GroupTabBar::kNoGroupTag);
        // The new tab becomes current only if no tab was current, that is, the bar had no tabs
        // before.
        const bool becomesCurrent = RzTabControl1->currentIndex() < 0;
        if (becomesCurrent)
            RzTabControl1->setCurrentIndex(tab);
        RzTabControl1->updateGeometry();
        if (becomesCurrent)
            ShowEventsOfCurrentGroup();
        return;
    }
    // Taken before the removal, while count - 1 is still the no-group tab.
    const bool wasCurrent = RzTabControl1->currentIndex() == count - 1;
    {
        const QSignalBlocker blocker(RzTabControl1);
        RzTabControl1->removeTab(count - 1);
    }
    RzTabControl1->updateGeometry();
    // The current tab changed while signals were blocked, so the list is refilled by hand.
    if (wasCurrent)
        ShowEventsOfCurrentGroup();
}

void TForm1::UpdateStatusImages()
{
    // Rows without an event keep their stored ImageIndex.
    m_eventsModel->updateIcons([](const TReportRow& row) { return row.Event ? eventsListIcon(*row.Event) : row.ImageIndex; });
}

void TForm1::RzTabControl1Change(int)
{
    ShowEventsOfCurrentGroup();
}

void TForm1::RzListView1ColumnClick(int column)
{
    m_eventsModel->setCaptions(markSortedColumn(m_eventsModel->captions(), column));
    // The events order changes in Events, and the refill shows it in that order.
    sortModelList(SortedList::Events, column, Events, Groups);
    ShowEventsOfCurrentGroup();
}

void TForm1::RzListView2ColumnClick(int column)
{
    m_groupsModel->setCaptions(markSortedColumn(m_groupsModel->captions(), column));
    // Every handler takes the group by the current tab's position, so the tabs follow the new
    // group order; the current group keeps its tab.
    const TReminderGroupPtr current = currentGroupPosition() >= 0 ? Groups.GroupsList[std::size_t(currentGroupPosition())] : nullptr;
    // Tabs are rebuilt only when sortModelList returns true.
    if (sortModelList(SortedList::Groups, column, Events, Groups))
        RebuildGroupTabs(current.get());
    ShowGroupsList();
}

void TForm1::RzListView3ColumnClick(int column)
{
    SmsTab->smsModel()->setCaptions(markSortedColumn(SmsTab->smsModel()->captions(), column));
    sortModelList(SortedList::Sms, column, Events, Groups);
    // Lets listeners of the SMS list know the column it is now sorted by.
    emit smsListSorted(column);
}

void TForm1::DeleteEventsClick()
{
    if (refuseEditing())
        return;
    const QList<int> positions = RzListView1->selectedPositions();
    if (positions.isEmpty())
        return;
    // A set of event pointers: duplicates collapse and later lookups go by identity.
    std::unordered_set<const TReminderEvent*> chosen;
    for (int p : positions)
        chosen.insert(m_eventsModel->row(p).Event);

    const int answer = MMessageBox(1, 1, QStringLiteral("0=") + m_texts.LoadSingleString(QStringLiteral("msg03"), localizationPath()));
    // Only an answer of 0 deletes.
    if (answer == 0) {
        std::vector<TReminderEventPtr> deleting;
        // Gathered from EventsList, so a chosen event that left the list while the question was
        // open is skipped.
        for (const TReminderEventPtr& e : Events.EventsList) {
            if (chosen.count(e.get()) > 0)
                deleting.push_back(e);
        }
        // An event whose reminder could not be cancelled stays, so that it can be tried again.
        for (const TReminderEvent* kept : CancelRemindersOfDeleted(deleting))
            chosen.erase(kept);
        std::erase_if(Events.EventsList, [&chosen](const TReminderEventPtr& e) { return chosen.count(e.get()) > 0; });
        // The rows as they are now: the list may have been rebuilt while the question was open.
        int current = RzListView1->currentIndex().row();
        if (current < 0)
            current = positions.front();
        std::vector<int> rows;
        // Each row whose event is still in the chosen set is removed; rows of events kept for
        // another cancel try stay.
        for (int p = 0; p < m_eventsModel->rowCount(); ++p) {
            if (chosen.count(m_eventsModel->row(p).Event) > 0)
                rows.push_back(p);
        }
        m_eventsModel->removeRowsAt(rows);
        const int count = m_eventsModel->rowCount();
        // Keeps the same row index, or the last row if fewer remain: with 5 rows left and current
        // 6, row 4 is selected; with 0 rows, -1.
        RzListView1->selectPosition(current < count ? current : count - 1);
        RzListView1->setFocus();
        // The deletion may have emptied or filled the no-group tab.
        UpdateNoGroupTab();
    }
    // Runs after any answer so the group counts are refreshed.
    ShowGroupsList();
    RzListView1Click();
}

void TForm1::DeleteGroupsClick()
{
    if (refuseEditing())
        return;
    const QList<int> positions = RzListView2->selectedPositions();
    if (positions.isEmpty())
        return;
    std::vector<TReminderGroupPtr> chosen;
    for (int p : positions) {
        // Rows whose group is no longer in GroupsList are skipped.
        const int at = positionInGroups(m_groupsModel->row(p).Group);
        if (at >= 0)
            chosen.push_back(Groups.GroupsList[std::size_t(at)]);
    }
    const int answer = MMessageBox(1, 1, QStringLiteral("0=") + m_texts.LoadSingleString(QStringLiteral("msg10"), localizationPath()));
    if (answer != 0)
        return;

    // Held before any erase; if this group is itself deleted, RebuildGroupTabs falls back to tab
    // 0.
    TReminderGroupPtr keep = currentGroupPosition() >= 0 ? Groups.GroupsList[std::size_t(currentGroupPosition())] : nullptr;
    // Walks the chosen groups in reverse order of selection.
    for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
        const TReminderGroupPtr& group = *it;
        // Skips a group already removed, as can happen while a question box is open.
        if (positionInGroups(group.get()) < 0)
            continue;
        // Asked once for each group; an answer of 0 deletes its events, any other answer keeps
        // them.
        if (MMessageBox(1, 1, QStringLiteral("0=Удалить события, входящие в группу?")) == 0) {
            std::vector<TReminderEventPtr> ofGroup;
            for (const TReminderEventPtr& e : Events.EventsList) {
                // Events belong to a group by matching GroupId.
                if (e->EventGroup == group->GroupId)
                    ofGroup.push_back(e);
            }
            const std::unordered_set<const TReminderEvent*> kept = CancelRemindersOfDeleted(ofGroup);
            const QString id = group->GroupId;
            const std::size_t before = Events.EventsList.size();
            // The events whose reminder could not be cancelled stay, without their group.
            std::erase_if(Events.EventsList,
                          [&](const TReminderEventPtr& e) { return e->EventGroup == id && kept.count(e.get()) == 0; });
            // The events list is refilled only if some event was actually removed.
            if (Events.EventsList.size() != before)
                ShowEventsOfCurrentGroup();
        }
        // Looked up again: the question ran a loop of its own.
        const int at = positionInGroups(group.get());
        if (at < 0)
            continue;
        Groups.GroupsList.erase(Groups.GroupsList.begin() + at);
        // Tab i is group i: the tabs after it move up with their groups.
        RebuildGroupTabs(keep.get());
    }

    int current = RzListView2->currentIndex().row();
    if (current < 0)
        current = positions.front();
    // Rebuilt directly rather than through ShowGroupsList, so the old selection is not restored.
    m_groupsModel->rebuild(&showGroupsCounted);
    const int count = m_groupsModel->rowCount();
    // Same row index or the last one, as in DeleteEventsClick.
    RzListView2->selectPosition(current < count ? current : count - 1);
    RzListView2->setFocus();
    RzListView2Click();
}

void TForm1::RzTabControl1DragDrop(const QPoint& position)
{
    // tabAt gives -1 away from any tab, which MoveSelectedEvents turns away.
    MoveSelectedEvents(RzTabControl1->tabAt(position));
}

void TForm1::MoveSelectedEvents(int target)
{
    if (refuseEditing())
        return;
    // No move without a target tab or onto the tab already shown.
    if (target < 0 || target == RzTabControl1->currentIndex())
        return;
    // "Без группы" is no group: nothing can be moved there.
    const int tag = RzTabControl1->tag(target);
    if (tag < 0 || tag >= int(Groups.GroupsList.size()))
        return;
    // Held by shared pointer so the group lives through the question box below.
    const TReminderGroupPtr group = Groups.GroupsList[std::size_t(tag)];
    std::unordered_set<const TReminderEvent*> moving;
    for (int p : RzListView1->selectedPositions())
        moving.insert(m_eventsModel->row(p).Event);
    if (moving.empty())
        return;

    if (MMessageBox(1, 1, QStringLiteral("0=Переместить выбранные события в другую группу?")) != 0)
        return;
    // The group may have been deleted while the question was open.
    if (positionInGroups(group.get()) < 0)
        return;
    for (const auto& e : Events.EventsList) {
        if (moving.count(e.get()) > 0)
            e->EventGroup = group->GroupId;
    }
    // Moved events no longer belong to the shown tab, so their rows are removed from it, the
    // no-group tab included.
    std::vector<int> rows;
    for (int p = 0; p < m_eventsModel->rowCount(); ++p) {
        if (moving.count(m_eventsModel->row(p).Event) > 0)
            rows.push_back(p);
    }
    m_eventsModel->removeRowsAt(rows);
    // Moving the last event off the no-group tab makes that tab go away.
    UpdateNoGroupTab();
    ShowGroupsList();
    RzListView1Click();
}
