#pragma once

#include "service/service_request.h"

namespace datelark {

// An order of SMS to be paid on the payment page. The Control Center sends the e-mail empty; the
// reminder window program sends the one of its last older-style account answer.
ServiceRequest invoiceRequest(const QString& hid, double amount, int smsCount, const QString& email);

// The invoice number (1 or more), or -1: leading spaces are skipped, anything after the digits
// makes the answer unreadable.
int parseInvoiceAnswer(const QString& answer);

// Service host + the payment page of the invoice.
QString paymentPageUrl(int invoiceNumber);

}  // namespace datelark

// Blocking; the invoice number or -1.
int SendInvoice(double amount, int smsCount, const QString& email);
