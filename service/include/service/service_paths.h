/*
 * Script paths of the web service, each relative to its host; the callers shown join one to a host
 * form with serviceUrl.
 */
#pragma once

#include <QString>

namespace datelark {

// Scripts of the web service, relative to its host.
inline const QString kAccountPath = QStringLiteral("/program/dlk/dlk_reg.php");
inline const QString kAccountCs1Path = QStringLiteral("/program/mnda/1.00/mnda_reg_1.07.5.php");
inline const QString kLastVersionPath = QStringLiteral("/program/dlk/dlk_get_last_version.php");
inline const QString kSendSmsPath = QStringLiteral("/program/dlk/dlk_send_sms.php");
// These three hold a directory and two bare script names rather than full paths, so a script name
// must be joined to the prefix before use.
inline const QString kScheduledSmsPrefix = QStringLiteral("/program/dlk/");
inline const QString kAddScheduledSmsScript = QStringLiteral("dlk_add_sch_sms.php");
inline const QString kDeleteScheduledSmsScript = QStringLiteral("dlk_del_sch_sms.php");
inline const QString kMessageStatusesPath = QStringLiteral("/program/dlk/dlk_get_mes_stat.php");
inline const QString kSendInvoicePath = QStringLiteral("/program/dlk/dlk_send_invoice.php");
inline const QString kUpdatePhonePath = QStringLiteral("/program/dlk/dlk_update_phone.php");
// This path ends in "num=", so the invoice number is appended directly, as paymentPageUrl does.
inline const QString kPaymentPagePath = QStringLiteral("/payment/onpay/index4.php?num=");

}  // namespace datelark
