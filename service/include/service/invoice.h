#pragma once

#include "service/service_request.h"

namespace datelark {

// An order of SMS to be paid on the payment page. The Control Center sends the e-mail empty; the
// reminder window program sends the one of its last older-style account answer.
ServiceRequest invoiceRequest(const QString& hid, double amount, int smsCount, const QString& email);

// The invoice number (1 or more) as its decimal digits without leading zeros, or empty when the
// answer is unreadable: leading spaces are skipped, anything after the digits makes it unreadable.
// It is kept as text because a service may number its invoices with long unguessable tokens
// (the reference service gives 128 random bits) that no integer type holds; up to 64 digits.
QString parseInvoiceAnswer(const QString& answer);

// Service host + the payment page of the invoice.
QString paymentPageUrl(const QString& invoiceNumber);

}  // namespace datelark

// Blocking; the invoice number, or empty when no invoice was made.
QString SendInvoice(double amount, int smsCount, const QString& email);
