#pragma once

#include <functional>

namespace datelark {

// SIGTERM (the session's logout, `kill`) and SIGINT (Ctrl+C in a terminal) would end a program
// on the spot, past the clean-up of its windows, locks and sockets. Once routed here, either signal
// runs `onSignal` on the user-interface thread from the event loop instead, and the program ends
// the way its own "Выход" ends it. Needs a QCoreApplication; call once.
void endCleanlyOnTermination(std::function<void()> onSignal);

}  // namespace datelark
