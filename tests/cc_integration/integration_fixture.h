#pragma once

#include "dialogs/application_info.h"
#include "dialogs/message_box.h"
#include "integration/integration_host.h"
#include "platform/program_starter.h"
#include "recording_seams.h"
#include "settings/settings_list.h"
#include "temporary_installation.h"
#include "test_support.h"
#include "reference_service.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace datelark::test {

// The main window's side of the integration: its settings list, and a record of saving and ending.
class RecordingHost final : public IntegrationHost {
public:
    SettingsList& settings() override { return list; }
    bool saveAsWhenClosing() override
    {
        steps.append(QStringLiteral("save"));
        return saves;
    }
    void endProgramNow() override { steps.append(QStringLiteral("end")); }

    SettingsList list;
    bool saves = true;
    QStringList steps;
};

// A starter that notes each start among the host's steps, and may refuse.
class StepStarter final : public ProgramStarter {
public:
    explicit StepStarter(QStringList& steps) : m_steps(steps) {}
    bool startProgram(const QString& program, const QStringList& arguments) override
    {
        m_steps.append(QStringLiteral("start ") + program);
        if (onStart)
            onStart(program);
        (void)arguments;
        return starts;
    }
    bool starts = true;
    std::function<void(const QString&)> onStart;

private:
    QStringList& m_steps;
};

// An installation of its own, XDG_CONFIG_HOME in a temporary folder, the message box answered
// "Да" by the seam, program starts and URL opening recorded.
class IntegrationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(install.ready());
        ASSERT_TRUE(config.isValid());
        savedConfigHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        ApplicationInfo::set(QStringLiteral("Datelark Control Center"), QStringLiteral("3.2016.1201.3"));
        MessageBoxSeam::answerAlways(0);
        ProgramStarter::setInstance(&starter);
        UrlOpener::setInstance(&opener);
        resetModel();
    }
    void TearDown() override
    {
        MessageBoxSeam::reset();
        ProgramStarter::setInstance(nullptr);
        UrlOpener::setInstance(nullptr);
        ApplicationInfo::reset();
        if (savedConfigHome.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", savedConfigHome);
        resetModel();
    }

    QStringList messages() const
    {
        QStringList texts;
        for (const MessageBoxCall& call : MessageBoxSeam::calls())
            texts.append(call.Txt);
        return texts;
    }

    TemporaryInstallation install;
    QTemporaryDir config;
    QByteArray savedConfigHome;
    RecordingHost host;
    StepStarter starter{host.steps};
    RecordingUrlOpener opener;
};

}  // namespace datelark::test
