// A writer of the registry file for the tests of its lock: each run adds 1 to a counter value of
// its own and to one shared by every writer, count times, each through Registry::modify.
//   registry_writer FOLDER NAME COUNT          counts
//   registry_writer FOLDER NAME hold           changes a value, then waits inside the lock (to be
//                                              killed there)

#include "platform/registry.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

using namespace datelark;

namespace {

const QString kKey = QStringLiteral("Software\\Lumaris\\Test");

int increment(RegistryTree& tree, const QString& name)
{
    const int next = tree.value(kKey, name).value_or(QStringLiteral("0")).toInt() + 1;
    tree.setValue(kKey, name, QString::number(next));
    return next;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 4)
        return 2;
    Registry::setFolderForTesting(arguments.at(1));
    const QString name = arguments.at(2);
    if (arguments.at(3) == u"hold") {
        return Registry::modify([&](RegistryTree& tree) {
                   increment(tree, name);
                   std::printf("holding\n");
                   std::fflush(stdout);
                   QThread::sleep(60);
                   return true;
               })
                   ? 0
                   : 1;
    }
    const int count = arguments.at(3).toInt();
    for (int i = 0; i < count; ++i) {
        QString reason;
        const bool done = Registry::modify(
            [&](RegistryTree& tree) {
                increment(tree, name);
                increment(tree, QStringLiteral("shared"));
                return true;
            },
            &reason);
        if (!done) {
            std::fprintf(stderr, "%s\n", reason.toLocal8Bit().constData());
            return 1;
        }
    }
    return 0;
}
