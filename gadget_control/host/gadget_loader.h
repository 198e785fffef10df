#pragma once

#include "gadget_control/dlk_component.h"

#include <QString>

// Creates a control by its class identity: the registry names the library, the library is loaded
// and its class factory makes the control. The library stays loaded for the life of the process.
struct LoadedControl {
    DlkGadget* control = nullptr;  // one reference, the caller's
    QString error;                 // why there is no control
};

LoadedControl createRegisteredControl(const DlkGuid& classId);

// Calls DllRegisterServer (or DllUnregisterServer) of the control library at path, as an installer
// does. Returns the library's result; a failure code with the reason in `error` when the library
// does not load or lacks the export.
DlkResult registerControlLibrary(const QString& path, bool unregister, QString* error);
