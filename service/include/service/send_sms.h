#pragma once

#include "service/service_request.h"

namespace datelark {

// An SMS the service sends at once: the confirmation code of a new phone number (Control
// Center), or a text the user typed (Send SMS dialog).
struct SmsMessage {
    QString sign;       // "MINDALERT", or the sender number of an ad-hoc SMS
    int smsCount = 0;
    QString recipient;  // 10 digits without the country code
    QString text;
};

inline const QString kServiceSign = QStringLiteral("MINDALERT");
inline const QString kDefaultSenderNumber = QStringLiteral("79000000000");

// The sender number of an ad-hoc SMS: key "sender" of Config/service.cfg, or the default.
QString adHocSenderNumber();

SmsMessage confirmationSms(const QString& phone, const QString& confirmationCode);
SmsMessage adHocSms(const QString& recipient, const QString& text, int smsCount);

ServiceRequest sendSmsRequest(const QString& hid, const SmsMessage& message);

// Success is an answer with "=" anywhere: 1; anything else -2.
int parseSendSmsAnswer(const QString& answer);

}  // namespace datelark

// Blocking; an empty text is not sent and fails. 1 sent, -2 failed.
int SendSms(const datelark::SmsMessage& message);
