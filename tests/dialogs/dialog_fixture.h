#pragma once

#include "dialogs/application_info.h"
#include "dialogs/message_box.h"
#include "platform/install_dir.h"
#include "platform/program_starter.h"
#include "recording_seams.h"
#include "temporary_installation.h"
#include "service/account_state.h"
#include "test_paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace datelark::test {

// An installation of its own for each test: the staged transport library linked in, an empty
// Data folder, the message box answered by the seam, URL opening and program starts recorded.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_install.ready());
        ApplicationInfo::set(QStringLiteral("Datelark 3.2016.1201.3"), QStringLiteral("3.2016.1201.3"));
        MessageBoxSeam::answerAlways(0);
        UrlOpener::setInstance(&opener);
        ProgramStarter::setInstance(&starter);
        accountState() = AccountState{};
    }

    void TearDown() override
    {
        MessageBoxSeam::reset();
        UrlOpener::setInstance(nullptr);
        ProgramStarter::setInstance(nullptr);
        ApplicationInfo::reset();
        accountState() = AccountState{};
    }

    QString installFile(const QString& relative) const { return m_install.file(relative); }

    RecordingUrlOpener opener;
    RecordingStarter starter;

private:
    TemporaryInstallation m_install;
};

}  // namespace datelark::test
