/*
 * Request paths of the service's scripts and of its payment page, shared by the test files as
 * C++17 inline constants so each has one definition across them.
 */
#pragma once

#include <string>

// Where the clients find the service's scripts and the payment page.
namespace datelark::test {

inline const std::string kAccountPath = "/program/dlk/dlk_reg.php";
inline const std::string kAccountCs1Path = "/program/mnda/1.00/mnda_reg_1.07.5.php";
inline const std::string kVersionPath = "/program/dlk/dlk_get_last_version.php";
inline const std::string kSendSmsPath = "/program/dlk/dlk_send_sms.php";
inline const std::string kAddPath = "/program/dlk/dlk_add_sch_sms.php";
inline const std::string kDeletePath = "/program/dlk/dlk_del_sch_sms.php";
inline const std::string kStatusPath = "/program/dlk/dlk_get_mes_stat.php";
inline const std::string kInvoicePath = "/program/dlk/dlk_send_invoice.php";
inline const std::string kPhonePath = "/program/dlk/dlk_update_phone.php";
// The payment page takes the invoice's token in its num query parameter.
inline const std::string kPaymentPage = "/payment/onpay/index4.php";

} // namespace datelark::test
