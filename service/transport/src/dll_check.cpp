/*
 * Checks the installation's Dll folder: the fixed name=1 list gives the file names, MissingDlls
 * tests each under the installation directory, and CheckDlls turns any missing paths into the
 * message-box text.
 */
#include "service/dll_check.h"

#include "platform/install_dir.h"

#include <QFileInfo>

namespace datelark {
namespace {

// The name before "=" is a file the Dll folder must hold.
const QStringList& requiredDllList()
{
    static const QStringList list{QStringLiteral("001.dll=1")};
    return list;
}

}  // namespace

QStringList requiredDlls()
{
    QStringList names;
    for (const QString& entry : requiredDllList())
        names.append(entry.section(u'=', 0, 0));
    return names;
}

QStringList MissingDlls()
{
    QStringList missing;
    const QString folder = InstallDir::path() + QStringLiteral("/Dll/");
    for (const QString& name : requiredDlls()) {
        const QString path = folder + name;
        // isFile is false for a folder of that name as well as for a missing path, so either is
        // reported as missing.
        if (!QFileInfo(path).isFile())
            missing.append(path);
    }
    return missing;
}

QString CheckDlls()
{
    const QStringList missing = MissingDlls();
    if (missing.isEmpty())
        return {};
    // All missing paths go on one line, joined by "; ", between the two fixed lines of the
    // message.
    return QStringLiteral("0=Программе не удалось обнаружить необходимые файлы:\n255=")
        + missing.join(QStringLiteral("; ")) + u'\n'
        + QStringLiteral("0=Выполнеие остановлено, приносим извинения и просим обратиться в службу поддержки");
}

}  // namespace datelark
