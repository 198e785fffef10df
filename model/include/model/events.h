#pragma once

// The event store: events, groups, their owning lists and the process-wide lists of a program.

#include "model/reminder_event.h"
#include "model/reminder_group.h"
#include "model/report_list.h"

#include <functional>
#include <memory>
#include <vector>

using TReminderEventPtr = std::shared_ptr<TReminderEvent>;
using TReminderGroupPtr = std::shared_ptr<TReminderGroup>;

class TEvents {
public:
    // Events shared with ActualEvents and with workers that outlive a reload of the file.
    std::vector<TReminderEventPtr> EventsList;

    void Init();
    void Destroy();

    int IndexOf(const TReminderEvent& RE) const;
    int IndexOfByDescription(const QString& d) const;
    int DeleteEventsOfGroup(const QString& g);
    static QString ClearPhone(const QString& p);

    // Reads the events file into the process-wide Events and Groups; 0 (a missing file gives
    // empty lists).
    int LoadEventsAndGroups(const QString& DataBase);
    // Writes Events and Groups to the file, replacing it atomically; 0, or -1 on failure.
    int SaveEventsAndGroups(const QString& DataBase);

    int SortEvents(int PropertyId);
    int ShowEvents2(TReportList& tmpList, const QString& GID);
    int ShowEventsWithStatuses2(TReportList& tmpList, const QString& GID);

    // Called before each row of ShowEvents2 and every few lines of a load, so that a window can
    // keep painting; empty in programs without one.
    static inline std::function<void()> ProcessMessages;
};

class TGroups {
public:
    std::vector<TReminderGroupPtr> GroupsList;

    void Init();
    void Destroy();

    int IndexOf(const TReminderGroup& RE) const;
    QString GetGroupName(const QString& tmpId) const;
    QString GetGroupId(const QString& tmpName) const;
    int GetGroupPeriod(const QString& tmpName) const;
    std::uint32_t GetGroupColor(const QString& tmpId) const;
    static QString GetNewId();
    int ShowGroups(TReportList& tmpList);

    // Position in Groups of the first group with this id / name, or -1. An index built from the
    // list answers, so a file of many groups costs no walk per event (user-interface thread only).
    static int IndexOfId(const QString& tmpId);
    static int IndexOfName(const QString& tmpName);
};

// The process-wide lists of each program.
extern TEvents Events;
extern TGroups Groups;
extern TEvents ActualEvents;  // refers to events of Events, picked by isEvent

// Fills ActualEvents with the events of Events inside their warning period today (or on the given
// day), writing DayBefore. Events must be sorted by date first.
void isEvent();
void isEventOn(int todayNum);
