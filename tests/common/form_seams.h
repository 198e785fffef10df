#pragma once

#include "dialogs/application_info.h"
#include "dialogs/message_box.h"
#include "platform/clock.h"
#include "recording_seams.h"
#include "service/account_state.h"

namespace datelark::test {

// The seams a program's form is tested through: every question answered "Да" (0), plain messages
// recorded, URL opening and program starts recorded by the given stand-ins, an empty account.
inline void installFormSeams(RecordingUrlOpener& opener, RecordingStarter& starter)
{
    MessageBoxSeam::answerAlways(0);
    PlainMessageSeam::record();
    UrlOpener::setInstance(&opener);
    ProgramStarter::setInstance(&starter);
    accountState() = AccountState{};
}

// Puts back what installFormSeams and the form changed: the seams, the application title, the
// clock and the account.
inline void resetFormSeams()
{
    MessageBoxSeam::reset();
    PlainMessageSeam::reset();
    UrlOpener::setInstance(nullptr);
    ProgramStarter::setInstance(nullptr);
    ApplicationInfo::reset();
    Clock::reset();
    accountState() = AccountState{};
}

}  // namespace datelark::test
