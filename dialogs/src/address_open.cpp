#include "dialogs/address_open.h"

#include "dialogs/message_box.h"
#include "platform/program_starter.h"

#include <QClipboard>
#include <QGuiApplication>

namespace datelark {

bool openAddress(const QString& url, const QString& shown)
{
    const QString address = shown.isEmpty() ? url : shown;
    const bool started = UrlOpener::instance().openUrlReporting(url, [address] { offerAddressCopy(address); });
    if (!started)
        offerAddressCopy(address);
    return started;
}

void offerAddressCopy(const QString& address)
{
    // The address goes on a line of its own: a line break inside it would start a new paragraph
    // of the markup.
    QString line = address;
    line.replace(u'\r', u' ').replace(u'\n', u' ');
    const QString text = QStringLiteral("255=Не удалось открыть адрес: не найдена программа, которая его открывает.\n") +
                         QStringLiteral("$000E9A0E=") + line + QStringLiteral("\n0=Скопировать адрес в буфер обмена?");
    if (MMessageBox(1, 1, text) == 0)
        QGuiApplication::clipboard()->setText(address);
}

}  // namespace datelark
