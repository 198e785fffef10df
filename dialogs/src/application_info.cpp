/*
 * Holds a title and version set through set(). Until then, or after reset(), title() and version()
 * return the application's display name and version.
 */
#include "dialogs/application_info.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <optional>

namespace datelark {
namespace {

std::optional<QString> g_title;
std::optional<QString> g_version;

}  // namespace

void ApplicationInfo::set(const QString& title, const QString& version)
{
    g_title = title;
    g_version = version;
}

void ApplicationInfo::reset()
{
    g_title.reset();
    g_version.reset();
}

QString ApplicationInfo::title()
{
    return g_title ? *g_title : QGuiApplication::applicationDisplayName();
}

QString ApplicationInfo::version()
{
    return g_version ? *g_version : QCoreApplication::applicationVersion();
}

}  // namespace datelark
