/*
 * Turns the suite's encoded colour into a QColor by way of the RGBA value colorToRgb gives.
 */
#include "look/colors.h"

#include "model/color_text.h"

namespace datelark::look {

QColor toQColor(std::uint32_t encoded)
{
    return QColor::fromRgba(colorToRgb(encoded));
}

}  // namespace datelark::look
