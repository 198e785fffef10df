#pragma once

#include <QString>

#include <cstdint>

// The client identity "hid" under which the service keeps the user's account: five digits, "-",
// five digits, from the serial number of the system volume (datelark::VolumeSerial). Each half of
// the serial is written in decimal, padded with "0" on the RIGHT to five characters, so 4660
// becomes "46600" and 7 becomes "70000"; the service knows accounts by exactly that text.
QString GetHid();

namespace datelark {
QString hidFromSerial(std::uint32_t serial);
}  // namespace datelark
