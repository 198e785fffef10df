#pragma once

#include "control_center/control_center_form.h"
#include "control_center/report_list_model.h"
#include "dialogs/application_info.h"
#include "dialogs/message_box.h"
#include "model/events.h"
#include "platform/text_file.h"
#include "recording_seams.h"
#include "reference_service.h"
#include "service/account_state.h"
#include "service/client_identity.h"
#include "service/transport.h"
#include "sms/sms_page.h"
#include "temporary_installation.h"
#include "test_support.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace datelark::test {

// The Control Center's main window over an installation of its own, talking to the reference
// service on loopback. The message box is answered by the seam after the event loop has run for a
// few hundred milliseconds, so that the window's 100 ms polls fire while the question is open.
class SmsPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(install.ready());
        resetModel(QDate::currentDate());
        accountState() = AccountState{};
        ApplicationInfo::set(QStringLiteral("Datelark Control Center"), QStringLiteral("3.2016.1201.3"));
        UrlOpener::setInstance(&opener);
        ProgramStarter::setInstance(&starter);
        answer(0);
    }
    void TearDown() override
    {
        form.reset();
        MessageBoxSeam::reset();
        UrlOpener::setInstance(nullptr);
        ProgramStarter::setInstance(nullptr);
        ApplicationInfo::reset();
        accountState() = AccountState{};
        resetModel();
    }

    // Every question gets this answer once the loop has spun (the polls tick inside).
    void answer(int result, int spinMs = 350)
    {
        MessageBoxSeam::setAnswerer([result, spinMs](int, int, const QString&) {
            QTest::qWait(spinMs);
            return result;
        });
    }

    bool startService(int balance)
    {
        if (!service.start({QStringLiteral("--initial-balance"), QString::number(balance)}))
            return false;
        service.useForRequests();
        return true;
    }

    QString post(const QString& script, const QStringList& lines)
    {
        QString text;
        for (const QString& line : lines)
            text += line + QStringLiteral("\r\n");
        return SendServiceRequest(text, service.baseUrl() + QStringLiteral("/program/dlk/") + script);
    }

    void confirmOnService(const QString& phone)
    {
        post(QStringLiteral("dlk_reg.php"),
             {QStringLiteral("hid=") + GetHid(), QStringLiteral("login="), QStringLiteral("ver=3.2016.1201.3")});
        post(QStringLiteral("dlk_update_phone.php"), {QStringLiteral("hid=") + GetHid(), QStringLiteral("login=") + phone});
    }

    void writeEvents(const QStringList& lines)
    {
        ASSERT_TRUE(writeTextFileAtomically(install.file(QStringLiteral("/Data/events.txt")), lines));
        ASSERT_EQ(Events.LoadEventsAndGroups(install.file(QStringLiteral("/Data/events.txt"))), 0);
    }

    // The main window as the start form leaves it: the account asked for and answered.
    TForm1& openWindow()
    {
        form = std::make_unique<TForm1>();
        form->show();
        form->StartAccountQuery();
        EXPECT_TRUE(waitIdle());
        return *form;
    }

    TSmsPage& showSmsPage()
    {
        form->NavigationClick(TForm1::SmsPage);
        return *form->SmsTab;
    }

    // Until every poll of the window has ended (bounded).
    bool waitIdle(int timeoutMs = 20000)
    {
        return QTest::qWaitFor(
            [this] {
                return !form->Timer1->isActive() && !form->Timer2->isActive() && !form->Timer4->isActive()
                       && !form->Timer8->isActive();
            },
            timeoutMs);
    }

    QStringList messages() const
    {
        QStringList texts;
        for (const MessageBoxCall& call : MessageBoxSeam::calls())
            texts.append(call.Txt);
        return texts;
    }

    void check(TSmsPage& page, int row, bool on = true) { page.smsModel()->setChecked(row, on); }

    TemporaryInstallation install;
    ReferenceService service;
    RecordingUrlOpener opener;
    RecordingStarter starter;
    std::unique_ptr<TForm1> form;
};

}  // namespace datelark::test
