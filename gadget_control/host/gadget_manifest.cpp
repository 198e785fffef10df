/*
 * Reads the [Gadget] section of an INI manifest. The name defaults to the file's base name, and a
 * Class value that parses as an identity is required. A width and height are taken only when both
 * parse and lie within 50 to 4000; otherwise the default 280 by 225 stays.
 */
#include "gadget_manifest.h"

#include "gadget_control/component_registry.h"

#include <QFileInfo>
#include <QSettings>

std::optional<GadgetManifest> readGadgetManifest(const QString& path, QString* error)
{
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable()) {
        *error = QStringLiteral("Не удаётся прочитать файл гаджета %1").arg(path);
        return std::nullopt;
    }
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Gadget"));
    GadgetManifest manifest;
    // For example, "clock.v2.gadget" with no Name key is named "clock.v2".
    manifest.name = settings.value(QStringLiteral("Name"), file.completeBaseName()).toString();
    const QString classText = settings.value(QStringLiteral("Class")).toString();
    const auto classId = datelark::parseGuid(classText);
    // The settings status is checked only here, so an INI format error is reported as a missing
    // class.
    if (settings.status() != QSettings::NoError || !classId) {
        *error = QStringLiteral("Файл гаджета %1 не называет класс элемента (Class)").arg(path);
        return std::nullopt;
    }
    manifest.classId = *classId;
    bool widthOk = false;
    bool heightOk = false;
    // Absent keys fall back to 280 and 225, which pass the range check below.
    const int width = settings.value(QStringLiteral("Width"), 280).toInt(&widthOk);
    const int height = settings.value(QStringLiteral("Height"), 225).toInt(&heightOk);
    // A size out of reason is not the gadget's: it keeps its own.
    if (widthOk && heightOk && width >= 50 && height >= 50 && width <= 4000 && height <= 4000)
        manifest.size = QSize(width, height);
    return manifest;
}
