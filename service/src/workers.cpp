/*
 * Wraps each blocking service query as a work function for BackgroundRequest. Each lambda captures
 * its arguments by value, runs the query on the worker thread and returns the answer together with
 * its code as an Outcome. startUpdatePhone instead starts a thread whose result nobody collects.
 */
#include "service/workers.h"

#include "service/invoice.h"
#include "service/update_phone.h"

namespace datelark {

BackgroundRequest<AccountAnswer>::Work accountWork(const QString& clientVersion, AccountHandling handling)
{
    return [clientVersion, handling] {
        AccountAnswer answer = QueryAccount(clientVersion, handling);
        return Outcome<AccountAnswer>{answer.code, std::move(answer)};
    };
}

BackgroundRequest<AccountAnswer>::Work accountCs1Work(const QString& clientVersion)
{
    return [clientVersion] {
        AccountAnswer answer = QueryAccountCs1(clientVersion);
        return Outcome<AccountAnswer>{answer.code, std::move(answer)};
    };
}

BackgroundRequest<StatusAnswer>::Work statusWork()
{
    return [] {
        StatusAnswer answer = QueryMessageStatuses();
        return Outcome<StatusAnswer>{answer.code, std::move(answer)};
    };
}

BackgroundRequest<VersionAnswer>::Work versionWork(const QString& clientVersion, const QString& confirmedPhone)
{
    return [clientVersion, confirmedPhone] {
        VersionAnswer answer = QueryLastVersion(clientVersion, confirmedPhone);
        return Outcome<VersionAnswer>{answer.code, std::move(answer)};
    };
}

BackgroundRequest<int>::Work sendSmsWork(const SmsMessage& message)
{
    return [message] {
        const int code = SendSms(message);
        // The SMS code serves as both the outcome code and the result.
        return Outcome<int>{code, code};
    };
}

BackgroundRequest<QString>::Work invoiceWork(double amount, int smsCount, const QString& email)
{
    return [amount, smsCount, email] {
        const QString number = SendInvoice(amount, smsCount, email);
        // An empty invoice number counts as failure (-1).
        return Outcome<QString>{number.isEmpty() ? -1 : 1, number};
    };
}

void startUpdatePhone(const QString& confirmedPhone)
{
    startWorkerThread([confirmedPhone] { UpdatePhone(confirmedPhone); });
}

}  // namespace datelark
