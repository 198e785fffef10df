#pragma once

#include "reference_service.h"
#include "service/client_identity.h"
#include "service/transport.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace datelark::test {

// Starts `service` with `balance` on every new account and points the programs' requests at it.
inline ::testing::AssertionResult startForRequests(ReferenceService& service, int balance)
{
    if (!service.start({QStringLiteral("--initial-balance"), QString::number(balance)}))
        return ::testing::AssertionFailure() << service.errorString().toStdString();
    service.useForRequests();
    return ::testing::AssertionSuccess();
}

// The account of this machine's client identity on a running reference service, set up through the
// service's own scripts, the way the programs post (the staged transport library).
class ServiceAccount final {
public:
    explicit ServiceAccount(const ReferenceService& service)
        : m_scripts(service.baseUrl() + QStringLiteral("/program/dlk/"))
    {
    }

    // One request: parameter lines to a script; the raw answer.
    QString post(const QString& script, const QStringList& lines) const
    {
        QString text;
        for (const QString& line : lines)
            text += line + QStringLiteral("\r\n");
        return SendServiceRequest(text, m_scripts + script);
    }

    // Registers the identity and confirms the phone for SMS.
    void confirmPhone(const QString& phone = QStringLiteral("9021234567")) const
    {
        post(QStringLiteral("dlk_reg.php"),
             {QStringLiteral("hid=") + GetHid(), QStringLiteral("login="), QStringLiteral("ver=3.2016.1201.3")});
        post(QStringLiteral("dlk_update_phone.php"), {QStringLiteral("hid=") + GetHid(), QStringLiteral("login=") + phone});
    }

    // Schedules "Reminder: " + description at the send time (YYYY-MM-DD H:MM:SS) to the confirmed
    // phone 9021234567; the service's identifier, empty when refused.
    QString scheduleReminder(const QString& description, const QString& sendTime) const
    {
        return post(QStringLiteral("dlk_add_sch_sms.php"),
                    {QStringLiteral("hid=") + GetHid(), QStringLiteral("login="), QStringLiteral("passwd="),
                     QStringLiteral("sign=MINDALERT"), QStringLiteral("smscnt=1"), QStringLiteral("to=79021234567"),
                     QStringLiteral("txt=") + sendTime + QStringLiteral("~Reminder: ") + description
                         + QStringLiteral("~1~|")});
    }

private:
    QString m_scripts;
};

}  // namespace datelark::test
