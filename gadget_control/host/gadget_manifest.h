#pragma once

#include "gadget_control/dlk_component.h"

#include <QSize>
#include <QString>

#include <optional>

// A gadget manifest ("dlk.gadget"): an INI file whose [Gadget] section names the control's class
// identity (Class), the gadget's name (Name) and its size (Width, Height; 280 by 225 when absent).
struct GadgetManifest {
    QString name;
    DlkGuid classId{};
    QSize size{280, 225};
};

// The manifest at path; none with the reason in `error` when it cannot be read or names no class.
std::optional<GadgetManifest> readGadgetManifest(const QString& path, QString* error);
