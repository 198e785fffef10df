#pragma once

#include "gadget_control/dlk_component.h"

#include <QString>

#include <optional>

namespace datelark {

// Identities as the registry writes them: "{4EAB6D70-B878-4FB4-8ECA-3CA79E4F7CFC}".
QString guidText(const DlkGuid& guid);
// Reads "{...}" or the bare form, either case; none when it is not an identity.
std::optional<DlkGuid> parseGuid(const QString& text);
bool sameGuid(const DlkGuid& a, const DlkGuid& b);

// A control class of a control library, as registration records it in the user's registry
// (platform/registry.h) under Software\Classes: the class under CLSID\{class} (as a control, with
// its library's full path, apartment threading, its miscellaneous status and toolbox picture, and
// its type library and version), the type library under TypeLib\{library}\<version>, and its two
// interfaces under Interface\{...}.
struct ControlRegistration {
    DlkGuid classId;
    QString className;         // "DLK_Gadget Control"
    QString libraryPath;       // full path of the control library
    DlkGuid typeLibraryId;
    QString typeLibraryName;   // "DLK_GadgetProj1 Library"
    QString version;           // "1.0"
    DlkGuid interfaceId;
    QString interfaceName;     // "IDLK_Gadget"
    DlkGuid eventsInterfaceId;
    QString eventsInterfaceName;  // "IDLK_GadgetEvents"
    int miscStatus = 0;
    int toolboxPicture = 1;
};

inline const QString kClassesKey = QStringLiteral("Software\\Classes");

QString classKey(const DlkGuid& classId);
QString typeLibraryKey(const DlkGuid& typeLibraryId);
QString interfaceKey(const DlkGuid& interfaceId);

// Writes the whole registration; false when the registry could not be written.
bool registerControl(const ControlRegistration& registration);
// Removes exactly what registerControl wrote (the keys of the class, its type library and its two
// interfaces with everything below them); false when the registry could not be written.
bool unregisterControl(const ControlRegistration& registration);

// The full path of the library that serves the class; none when the class is not registered.
std::optional<QString> registeredLibrary(const DlkGuid& classId);

}  // namespace datelark
