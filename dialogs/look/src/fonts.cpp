#include "look/fonts.h"

#include "look/font_outline_fix.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QRawFont>
#include <QStringList>

#include <algorithm>

namespace datelark::look {
namespace {

TahomaFonts g_loaded;
bool g_tried = false;

// Once per program, as soon as there is an application to register fonts with.
void ensureApplicationFonts()
{
    if (g_tried || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    g_tried = true;
    g_loaded = loadTahomaFonts(QString::fromLatin1(kTahomaFontFolder));
}

const QString kSample = QStringLiteral("Запланировать отправку СМС Datelark 0123456789");

// The spacing, in percent, that widens the emboldened regular face to the advances of the bold
// file; 100 when there is no bold file to measure.
qreal boldSpacingFrom(const QString& boldFile)
{
    constexpr int kPixels = 200;  // large, so that rounding of advances does not matter
    const QRawFont bold(boldFile, kPixels);
    if (!bold.isValid())
        return 100;
    const QList<quint32> glyphs = bold.glyphIndexesForString(kSample);
    qreal boldWidth = 0;
    for (const QPointF& advance : bold.advancesForGlyphIndexes(glyphs))
        boldWidth += advance.x();
    QFont emboldened(QStringLiteral("Tahoma"));
    emboldened.setPixelSize(kPixels);
    emboldened.setBold(true);
    const qreal width = QFontMetricsF(emboldened).horizontalAdvance(kSample);
    if (width <= 0 || boldWidth <= 0)
        return 100;
    return std::clamp(100 * boldWidth / width, 100.0, 130.0);
}

QStringList families(Face face)
{
    switch (face) {
    case Face::Tahoma:
        return {QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
                QStringLiteral("Sans Serif")};
    case Face::Verdana:
        return {QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
                QStringLiteral("Sans Serif")};
    case Face::ComicSans:
        return {QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue"), QStringLiteral("DejaVu Sans"),
                QStringLiteral("Sans Serif")};
    }
    return {};
}

QFont baseFont(Face face, bool bold)
{
    ensureApplicationFonts();
    QFont f;
    const QStringList list = families(face);
    f.setFamilies(list);
    f.setStyleHint(QFont::SansSerif);
    f.setBold(bold);
    if (bold && face == Face::Tahoma && g_loaded.boldSpacing != 100)
        f.setLetterSpacing(QFont::PercentageSpacing, g_loaded.boldSpacing);
    return f;
}

}  // namespace

QFont faceFont(Face face, qreal pointSize, bool bold)
{
    QFont f = baseFont(face, bold);
    f.setPointSizeF(pointSize);
    return f;
}

QFont fontPixels(Face face, int pixelSize, bool bold)
{
    QFont f = baseFont(face, bold);
    f.setPixelSize(pixelSize);
    return f;
}

TahomaFonts loadTahomaFonts(const QString& folder)
{
    TahomaFonts fonts;
    const QDir dir(folder);
    QFile file(dir.filePath(QStringLiteral("tahoma.ttf")));
    // A font file is a few hundred kilobytes; anything far larger is not the one meant.
    constexpr qint64 kLargestFont = 16 * 1024 * 1024;
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestFont)
        return fonts;
    // Its "й" and "Й" would lose their breve in bold (see withAgreeingContours).
    const int id = QFontDatabase::addApplicationFontFromData(withAgreeingContours(file.readAll()));
    if (id < 0)
        return fonts;
    fonts.families = QFontDatabase::applicationFontFamilies(id);
    if (fonts.families.contains(QStringLiteral("Tahoma")))
        fonts.boldSpacing = boldSpacingFrom(dir.filePath(QStringLiteral("tahomabd.ttf")));
    return fonts;
}

TahomaFonts loadedApplicationFonts()
{
    return g_loaded;
}

QFont footerFont()
{
    return fontPixels(Face::Tahoma, 9);
}

}  // namespace datelark::look
