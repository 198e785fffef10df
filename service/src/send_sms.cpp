/*
 * Builds and sends single SMS messages through the service: confirmation codes under the service
 * sign, and ad-hoc texts from a configured sender number. SendSms strips line breaks, refuses
 * empty text, posts the request for this installation's hid and reduces the answer to 1 or -2.
 */
#include "service/send_sms.h"

#include "platform/install_dir.h"
#include "service/client_identity.h"
#include "service/service_address.h"
#include "service/service_paths.h"
#include "settings/install_paths.h"
#include "settings/name_value.h"

namespace datelark {

QString adHocSenderNumber()
{
    // A sender set in the service config file wins; a blank or missing value falls back to
    // kDefaultSenderNumber.
    const QString configured = readValue(InstallDir::file(kServiceConfigFile), QStringLiteral("sender")).trimmed();
    return configured.isEmpty() ? kDefaultSenderNumber : configured;
}

SmsMessage confirmationSms(const QString& phone, const QString& confirmationCode)
{
    return {kServiceSign, 1, phone,
            QStringLiteral("Reminder: код подтверждения номера телефона - ") + confirmationCode};
}

SmsMessage adHocSms(const QString& recipient, const QString& text, int smsCount)
{
    return {adHocSenderNumber(), smsCount, recipient, text};
}

ServiceRequest sendSmsRequest(const QString& hid, const SmsMessage& message)
{
    // The recipient is sent with a leading 7, so callers pass the number without its country
    // digit.
    return {requestLines({{QStringLiteral("hid"), hid},
                          {QStringLiteral("login"), {}},
                          {QStringLiteral("passwd"), {}},
                          {QStringLiteral("status"), QStringLiteral("0")},
                          {QStringLiteral("sign"), message.sign},
                          {QStringLiteral("smscnt"), QString::number(message.smsCount)},
                          {QStringLiteral("to"), u'7' + message.recipient},
                          {QStringLiteral("txt"), message.text}}),
            serviceUrl(HostForm::Bare, kSendSmsPath)};
}

int parseSendSmsAnswer(const QString& answer)
{
    // Any answer holding '=' counts as success (1); anything else, including an empty answer from
    // a failed send, gives -2.
    return answer.contains(u'=') ? 1 : -2;
}

}  // namespace datelark

int SendSms(const datelark::SmsMessage& message)
{
    using namespace datelark;
    // requestLines also removes line breaks from the sent value, so this check sees the text that
    // would travel; text made only of line breaks returns -2 without a request.
    QString text = message.text;
    text.remove(u'\r');
    text.remove(u'\n');
    if (text.isEmpty())
        return -2;
    return parseSendSmsAnswer(sendRequest(sendSmsRequest(GetHid(), message)));
}
