/*
 * Asks the service for the latest client version and records it in the account state. The request
 * carries the running version and the confirmed phone. The answer is trimmed and split on ':', and
 * only an answer tagged "CS2" carries a version.
 */
#include "service/version_query.h"

#include "service/answer_split.h"
#include "service/service_address.h"
#include "service/service_paths.h"

namespace datelark {

ServiceRequest lastVersionRequest(const QString& version, const QString& confirmedPhone)
{
    return {requestLines({{QStringLiteral("ver"), version}, {QStringLiteral("login"), confirmedPhone}}),
            serviceUrl(HostForm::Www, kLastVersionPath)};
}

// An empty answer keeps VersionAnswer's default code. "CS2:1.2" sets latestVersion to "1.2" with
// code 1, and "CS2" alone gives -2. Any other non-empty answer gives code 1 with no version.
VersionAnswer parseLastVersionAnswer(const QString& answer)
{
    VersionAnswer result;
    const QString text = TrimAnswer(answer);
    if (text.isEmpty())
        return result;
    const QStringList fields = SplitAnswer(text, u':');
    if (!fields.isEmpty() && fields[0] == QStringLiteral("CS2")) {
        if (fields.size() < 2) {
            result.code = -2;
            return result;
        }
        result.latestVersion = fields[1];
    }
    result.code = 1;
    return result;
}

void applyLastVersionAnswer(const VersionAnswer& answer, AccountState& state)
{
    // The stored version is overwritten only when the answer named one.
    if (answer.latestVersion)
        state.latestVersion = *answer.latestVersion;
}

bool isUpdateAvailable(const QString& latestVersion)
{
    // "0" and an empty string both mean there is no newer version.
    return !latestVersion.isEmpty() && latestVersion != QStringLiteral("0");
}

}  // namespace datelark

datelark::VersionAnswer QueryLastVersion(const QString& version, const QString& confirmedPhone)
{
    using namespace datelark;
    return parseLastVersionAnswer(sendRequest(lastVersionRequest(version, confirmedPhone)));
}
