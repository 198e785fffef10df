/*
 * Offers the program update, opens a mail to support and works out the support address.
 * StartUpdater asks first, then checks that the updater is an executable file. It then has the
 * host save what closing would save, starts the updater and ends the program through the host.
 * Each failure on that path returns false with the program still running. WriteToSupport asks,
 * then opens a mailto address whose subject carries the application title, the version and the
 * GetHid value, sent to the configured support address or the built-in one.
 */
#include "integration/about_actions.h"

#include "dialogs/address_open.h"
#include "dialogs/application_info.h"
#include "dialogs/message_box.h"
#include "integration/integration_host.h"
#include "integration/integration_paths.h"
#include "platform/install_dir.h"
#include "platform/mailto.h"
#include "platform/program_starter.h"
#include "service/client_identity.h"
#include "settings/install_paths.h"
#include "settings/name_value.h"

#include <QFileInfo>

namespace datelark {
namespace {

// Used when the installation's service configuration names no support address.
const QString kDefaultSupportAddress = QStringLiteral("support@lumaris.example");

}  // namespace

bool StartUpdater(IntegrationHost& host, const QString& latestVersion)
{
    const QString question = QStringLiteral("0=Доступна новая версия программы: ") + latestVersion
                             + QStringLiteral("\n$000E9A0E=Произвести обновление?");
    // Any answer other than 0 leaves everything as it is and reports false.
    if (MMessageBox(1, 1, question) != 0)
        return false;
    const QString updater = InstallDir::file(kUpdaterProgram);
    const QString missing = QStringLiteral("255=Извините, модуль обновления не обнаружен, но Вы можете самостоятельно "
                                           "скачать обновление программы с нашего сайта");
    const QFileInfo info(updater);
    // A missing file and a file without execute permission give the same message as a start that
    // fails.
    if (!info.isFile() || !info.isExecutable()) {
        MMessageBox(2, 0, missing);
        return false;
    }
    // The updater replaces the programs and the program ends at once, so what closing would save
    // is saved now; when that fails the user keeps the program and the edits.
    if (!host.saveAsWhenClosing())
        return false;
    // The save has already been done here, so after a failed start the program keeps running with
    // its data saved.
    if (!ProgramStarter::instance().startProgram(updater, {})) {
        MMessageBox(2, 0, missing);
        return false;
    }
    // true is returned only once ending the program has been asked for.
    host.endProgramNow();
    return true;
}

QString supportAddress()
{
    const QString configured = readValue(InstallDir::file(kServiceConfigFile), QStringLiteral("support")).trimmed();
    // The value is trimmed first, so an entry of only spaces counts as none and the default is
    // used.
    return configured.isEmpty() ? kDefaultSupportAddress : configured;
}

QString supportMailUrl(const QString& address, const QString& title, const QString& version, const QString& hid)
{
    // With title T, version V and hid H, the subject is the request text followed by " :: T :: V
    // :: H".
    const QString subject = QStringLiteral("Запрос службе поддержки :: ") + title + QStringLiteral(" :: ") + version
                            + QStringLiteral(" :: ") + hid;
    return mailtoUrl(address, subject, QStringLiteral("День добрый!"));
}

void WriteToSupport()
{
    if (MMessageBox(1, 1, QStringLiteral("0=Отправить электронное письмо с запросом службе поддержки?")) != 0)
        return;
    // supportAddress() is called twice, once for the URL and once as openAddress's second
    // argument, so the service configuration file is read twice per request.
    openAddress(supportMailUrl(supportAddress(), ApplicationInfo::title(), ApplicationInfo::version(), GetHid()),
                supportAddress());
}

}  // namespace datelark
