/*
 * Builds the hid text from the volume serial: the high and low 16-bit halves are each padded on
 * the right to five digits and joined by "-".
 */
#include "service/client_identity.h"

#include "platform/volume_serial.h"

namespace datelark {
namespace {

QString halfText(std::uint16_t half)
{
    QString text = QString::number(half);
    while (text.size() < 5)
        text.append(u'0');
    // A 16-bit half has at most five digits (65535), so left(5) never drops a digit.
    return text.left(5);
}

}  // namespace

QString hidFromSerial(std::uint32_t serial)
{
    return halfText(std::uint16_t(serial >> 16)) + u'-' + halfText(std::uint16_t(serial & 0xFFFFu));
}

}  // namespace datelark

QString GetHid()
{
    return datelark::hidFromSerial(datelark::VolumeSerial::read());
}
