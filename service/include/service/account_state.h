#pragma once

#include <QString>

namespace datelark {

// What a program knows of the user's account in the service. It lives from program start to
// program end, starts empty and is never saved: every program asks the service again.
struct AccountState {
    QString confirmedPhone;    // 10 digits beginning with 9, or empty
    QString confirmationCode;  // Control Center only
    qint64 balance = 0;        // SMS left
    double price = 0;          // rubles per SMS
    QString email;
    QString latestVersion;     // Control Center only; "0" when no newer version exists
};

// The program's one account state. Read and written on the user-interface thread only; workers
// hand their answers over (see background_request.h).
AccountState& accountState();

// A confirmed phone counts as set up for SMS when it is not empty and begins with "9".
bool isPhoneSetUp(const QString& confirmedPhone);

// The version text each deliverable sends as "ver=".
inline const QString kControlCenterVersion = QStringLiteral("3.2016.1201.3");
inline const QString kReminderWindowVersion = QStringLiteral("3.2016.1201.3");
inline const QString kNotifierVersion = QStringLiteral("v. 3.2016.1201.3 ");
inline const QString kGadgetVersion = QStringLiteral("3.2016.1201.1");

}  // namespace datelark
