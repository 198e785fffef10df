#pragma once

#include <QFont>
#include <QStringList>

namespace datelark::look {

// The suite's faces with fallbacks, so that a machine without the Windows fonts draws the nearest
// sans face instead of a serif default.
enum class Face { Tahoma, Verdana, ComicSans };

QFont faceFont(Face face, qreal pointSize, bool bold = false);
QFont fontPixels(Face face, int pixelSize, bool bold = false);

// The small grey footer caption (" Datelark 3.2016.1201.3 ").
QFont footerFont();

// The layouts were drawn for Tahoma 8 pt. Debian's fonts-wine carries a face with Tahoma's metrics
// and Cyrillic; where it is installed, the faces above load it as an application font on first use,
// and elsewhere fall back to the system's sans face. Its bold file (tahomabd.ttf) has the advances
// of Tahoma Bold but strokes as thin as the regular face, so bold captions would lose their weight:
// bold is the regular face emboldened instead, widened to the bold file's advances. The regular
// face is loaded with its contours mended, so that emboldening keeps the breve of "й" and "Й".
inline constexpr char kTahomaFontFolder[] = "/usr/share/wine/fonts";

struct TahomaFonts {
    QStringList families;     // empty when the regular file is missing or unreadable
    qreal boldSpacing = 100;  // letter spacing of bold Tahoma, in percent
};

// Loads tahoma.ttf of the folder as an application font and measures tahomabd.ttf (needs a
// QGuiApplication).
TahomaFonts loadTahomaFonts(const QString& folder);
// What the suite's faces loaded (after the first face was asked for).
TahomaFonts loadedApplicationFonts();

}  // namespace datelark::look
