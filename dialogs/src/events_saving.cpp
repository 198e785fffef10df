/*
 * Saves events and groups and tells the user about a merge when the save merged counts. The
 * outcome variant also reports a failed save with its reason.
 */
#include "dialogs/events_saving.h"

#include "dialogs/message_box.h"
#include "model/events.h"
#include "model/events_file_sync.h"

namespace datelark {

bool saveEventsTellingMerge(const QString& path)
{
    // Any non-zero result is failure; lastEventsSave() is read only after the save returns.
    if (Events.SaveEventsAndGroups(path) != 0)
        return false;
    const EventsSaveOutcome& outcome = lastEventsSave();
    if (outcome.merged && outcome.counts.any())
        MMessageBox(0, 0, mergeNotice(outcome.counts));
    return true;
}

bool saveEventsTellingOutcome(const QString& path)
{
    if (saveEventsTellingMerge(path))
        return true;
    MMessageBox(2, 0, unsavedEventsMessage(path, lastEventsSave().reason));
    return false;
}

}  // namespace datelark
