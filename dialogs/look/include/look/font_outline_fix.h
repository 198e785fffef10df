#pragma once

#include <QByteArray>

namespace datelark::look {

// The Tahoma-metric face of fonts-wine turns the contours of some letters both ways: in "й" and
// "Й" the body runs one way and the breve the other. Qt's synthetic bold widens every contour
// outward by the way its glyph mostly runs, so a contour turned the other way is taken for a
// hole and shrinks away: bold "событий" reads "событии". This gives the TrueType font back with
// every such contour turned to agree with its glyph (outer contours one way, holes the other);
// a glyph it changes loses its hinting instructions, which address its points by number. Data
// that is not a TrueType font it can read comes back unchanged. Bounded by the data: nothing is
// sized by a number read from it beyond the data's own length.
QByteArray withAgreeingContours(const QByteArray& font);

// How many glyphs of the font have contours turned against their glyph (for tests).
int glyphsWithDisagreeingContours(const QByteArray& font);

}  // namespace datelark::look
