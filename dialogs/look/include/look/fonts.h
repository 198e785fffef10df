#pragma once

#include <QFont>

namespace datelark::look {

// The suite's faces with fallbacks, so that a machine without the Windows fonts draws the nearest
// sans face instead of a serif default.
enum class Face { Tahoma, Verdana, ComicSans };

QFont faceFont(Face face, qreal pointSize, bool bold = false);
QFont fontPixels(Face face, int pixelSize, bool bold = false);

// The small grey footer caption (" Datelark 3.2016.1201.3 ").
QFont footerFont();

}  // namespace datelark::look
