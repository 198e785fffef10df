#pragma once

#include <QString>

namespace datelark {

class IntegrationHost;

// The About page's update button: asks, saves as closing does, starts DLK_Updater from the
// installation and ends the program. A missing updater gives a message and the program stays
// open. True when the updater was started.
bool StartUpdater(IntegrationHost& host, const QString& latestVersion);

// The support button: asks, then opens a mail to the support address (key "support" of
// Config/service.cfg) with the desktop's mail program.
void WriteToSupport();
// The mail link: the subject names the program, its version and the client identity.
QString supportMailUrl(const QString& address, const QString& title, const QString& version, const QString& hid);
QString supportAddress();

}  // namespace datelark
