#pragma once

#include <QString>

namespace datelark {

// Opens a web page or a mailto: link with the desktop's handler. When nothing can open it (no
// browser or mail program), the user is told so in a message box that shows the address and
// offers to copy it to the clipboard. shown: what the message shows and copies (the e-mail
// address of a mailto: link); empty shows the URL itself. False when the handler could not be
// started at all.
bool openAddress(const QString& url, const QString& shown = {});

// The message itself: the address, and on "Да" the address in the clipboard.
void offerAddressCopy(const QString& address);

}  // namespace datelark
