#include "look/fonts.h"

#include <QStringList>

namespace datelark::look {
namespace {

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
    QFont f;
    const QStringList list = families(face);
    f.setFamilies(list);
    f.setStyleHint(QFont::SansSerif);
    f.setBold(bold);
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

QFont footerFont()
{
    return fontPixels(Face::Tahoma, 9);
}

}  // namespace datelark::look
