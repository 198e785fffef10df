/*
 * Holds three commands that deal with the service's view of this machine. sms-count measures a
 * text with CalculateMesLength. hid prints the client identity from GetHid, or from a given volume
 * serial through hidFromSerial. account queries the service and prints the stored account fields.
 * Each command takes --help first, then its options, and rejects a parse error or leftover
 * argument as a usage error before doing any work. readSerial parses the --serial text for hid.
 */
#include "command.h"

#include "platform/install_dir.h"
#include "platform/volume_serial.h"
#include "service/account_query.h"
#include "service/account_state.h"
#include "service/client_identity.h"
#include "service/sms_length.h"

namespace datelark::companion {
namespace {

const QString kSmsCountUsage = QStringLiteral(
    "usage: datelark sms-count TEXT\n"
    "  Prints \"length count segment\": the length of the trimmed text, the SMS it takes and the\n"
    "  segment size used (70/67 with a Cyrillic letter, else 160/153).\n");

const QString kHidUsage = QStringLiteral(
    "usage: datelark hid [--serial N]\n"
    "  Prints the client identity of this machine, or of a given 32-bit volume serial\n"
    "  (decimal or 0x-hexadecimal).\n");

const QString kAccountUsage = QStringLiteral(
    "usage: datelark account [--dir INSTALLDIR]\n"
    "  Asks the service for this machine's account through the installation's Dll/001.dll and\n"
    "  prints phone=, balance=, price= and email= lines. Exit 1 when there is no usable answer.\n");

// Hexadecimal needs a case-insensitive "0x" prefix; anything else is read as decimal. "0x1A2B"
// gives 6699, "0x" alone leaves an empty text that fails to parse, and "4294967296" parses but
// exceeds 0xFFFFFFFF, so both yield nullopt.
std::optional<std::uint32_t> readSerial(const QString& text)
{
    bool ok = false;
    const qulonglong value = text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)
                                 ? text.mid(2).toULongLong(&ok, 16)
                                 : text.toULongLong(&ok, 10);
    if (!ok || value > 0xFFFFFFFFull)
        return std::nullopt;
    return std::uint32_t(value);
}

}  // namespace

int runSmsCount(Arguments arguments)
{
    if (arguments.takeFlag(QStringLiteral("--help"))) {
        print(stdout, kSmsCountUsage);
        return kOk;
    }
    if (arguments.rest().size() != 1)
        return usageError(QStringLiteral("sms-count takes one text (quote it)"), kSmsCountUsage);
    int count = 0;
    int segment = 0;
    // CalculateMesLength returns the length and fills count and segment through its reference
    // parameters, giving the three numbers printed in that order.
    const int length = CalculateMesLength(arguments.rest().first(), count, segment);
    print(stdout, QStringLiteral("%1 %2 %3\n").arg(length).arg(count).arg(segment));
    return kOk;
}

int runHid(Arguments arguments)
{
    if (arguments.takeFlag(QStringLiteral("--help"))) {
        print(stdout, kHidUsage);
        return kOk;
    }
    bool hasSerial = false;
    const QString serialText = arguments.takeValue(QStringLiteral("--serial"), hasSerial);
    if (!arguments.error().isEmpty())
        return usageError(arguments.error(), kHidUsage);
    if (!arguments.rest().isEmpty())
        return usageError(QStringLiteral("unexpected argument: ") + arguments.rest().first(), kHidUsage);
    // Without --serial the identity is this machine's own, so no serial text needs checking.
    if (!hasSerial) {
        print(stdout, GetHid() + u'\n');
        return kOk;
    }
    const auto serial = readSerial(serialText);
    if (!serial)
        return usageError(QStringLiteral("not a 32-bit serial: ") + serialText, kHidUsage);
    print(stdout, hidFromSerial(*serial) + u'\n');
    return kOk;
}

int runAccount(Arguments arguments)
{
    if (arguments.takeFlag(QStringLiteral("--help"))) {
        print(stdout, kAccountUsage);
        return kOk;
    }
    bool hasDir = false;
    const QString dir = arguments.takeValue(QStringLiteral("--dir"), hasDir);
    if (!arguments.error().isEmpty())
        return usageError(arguments.error(), kAccountUsage);
    if (!arguments.rest().isEmpty())
        return usageError(QStringLiteral("unexpected argument: ") + arguments.rest().first(), kAccountUsage);
    // Set before QueryAccount so the query uses the given installation's folder instead of the
    // default one.
    if (hasDir)
        InstallDir::set(dir);

    const AccountAnswer answer = QueryAccount(kControlCenterVersion, AccountHandling::ControlCenter);
    AccountState& account = accountState();
    // The answer is first applied to the process-wide account state, and on success the printed
    // fields are read from that state rather than from the answer itself.
    applyAccountAnswer(answer, account);
    switch (answer.code) {
    case 1:
        print(stdout, QStringLiteral("phone=%1\nbalance=%2\nprice=%3\nemail=%4\n")
                          .arg(account.confirmedPhone)
                          .arg(account.balance)
                          .arg(QString::number(account.price))
                          .arg(account.email));
        return kOk;
    // Every code other than 1 prints its reason on stderr and ends with kFindings; codes other
    // than -1 and -3 share the generic message.
    case -1:
        print(stderr, QStringLiteral("datelark: no answer from the service\n"));
        return kFindings;
    case -3:
        print(stderr, QStringLiteral("datelark: the service answered with a wrong tag\n"));
        return kFindings;
    default:
        print(stderr, QStringLiteral("datelark: the service's answer could not be read\n"));
        return kFindings;
    }
}

}  // namespace datelark::companion
