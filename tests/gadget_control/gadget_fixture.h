/*
 * Gives each gadget test a private temporary installation and registry folder, registers that
 * installation, pins the model's date, and swaps in recording seams for opening URLs and starting
 * programs. SetUp must run before open(), which builds the gadget. TearDown destroys the gadget
 * first, before it clears the seams and the registry override. Tests write the events file with
 * writeEvents before calling open(), so the rows shown come from that file.
 */
#pragma once

#include "gadget_control/gadget_form.h"
#include "look/picture_label.h"
#include "look/strips.h"
#include "model/events.h"
#include "platform/clock.h"
#include "platform/registry.h"
#include "platform/text_file.h"
#include "recording_seams.h"
#include "reminders/event_row.h"
#include "reminders/row_schedule_requests.h"
#include "service/account_state.h"
#include "temporary_installation.h"
#include "test_support.h"

#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace datelark::test {

// A gadget over an installation of its own, recorded in a registry of its own; today pinned to
// 10 March 2026, program starts and opened addresses recorded.
class GadgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp stops it at the first failure, so a missing temporary folder leaves
        // the registry override and the seams uninstalled, and gtest skips the test body.
        ASSERT_TRUE(m_install.ready());
        ASSERT_TRUE(m_registry.isValid());
        // From here on, registry reads and writes go to the temporary folder, so
        // registerInstallationFolder below writes there and not into the user's own settings.
        Registry::setFolderForTesting(m_registry.path());
        // An empty relative path gives the installation's root folder. The gadget later resolves
        // Data/events.txt and DLK_CC under that folder.
        ASSERT_TRUE(registerInstallationFolder(m_install.file({})));
        resetModel(QDate(2026, 3, 10));
        UrlOpener::setInstance(&opener);
        ProgramStarter::setInstance(&starter);
        // Account state is global. Resetting it in both SetUp and TearDown keeps a phone set by
        // one test from reaching the next.
        accountState() = AccountState{};
    }

    void TearDown() override
    {
        // The gadget goes first so that its timers and any refresh worker stop before the seams
        // and the registry override they may use are removed.
        m_gadget.reset();
        UrlOpener::setInstance(nullptr);
        ProgramStarter::setInstance(nullptr);
        Registry::setFolderForTesting({});
        Clock::reset();
        accountState() = AccountState{};
    }

    void writeEvents(const QStringList& lines)
    {
        ASSERT_TRUE(writeTextFileAtomically(m_install.file(QStringLiteral("/Data/events.txt")), lines));
    }
    QString installPath(const QString& relative) const { return m_install.file(relative); }

    TDLK_Gadget& open()
    {
        // Each call destroys any previous gadget, so a test can open a fresh one after rewriting
        // the events file.
        m_gadget = std::make_unique<TDLK_Gadget>();
        m_gadget->show();
        return *m_gadget;
    }

    // Waits (bounded) until the refresh worker has delivered its outcome.
    static bool waitForRefresh(TDLK_Gadget& gadget)
    {
        // Polls every 10 ms, at most 1000 times, so it gives up after about ten seconds. A code of
        // 0 means no outcome has arrived yet.
        for (int i = 0; i < 1000 && gadget.statusRefresh().code() == 0; ++i)
            QTest::qWait(10);
        return gadget.statusRefresh().code() != 0;
    }

    // Public so that tests can read the recorded URLs and program starts, and clear them between
    // cases.
    RecordingUrlOpener opener;
    RecordingStarter starter;

private:
    TemporaryInstallation m_install;
    QTemporaryDir m_registry;
    std::unique_ptr<TDLK_Gadget> m_gadget;
};

}  // namespace datelark::test
