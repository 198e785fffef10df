/*
 * A colour drop-down for groups: named swatches first, then any other colours met so far, then an
 * entry that opens a colour picker. The selected colour is kept in m_value in the packed form that
 * encode makes, and each colour entry's item data holds that same number, so selecting and looking
 * up go by value. The picker is the shared chooser when one is set, otherwise QColorDialog.
 */
#include "cc_editing/color_edit.h"

#include "look/colors.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

namespace datelark::cc {

namespace {

// Item data of the picker entry; colour data are never negative, so -1 never matches a colour.
constexpr int kOtherColorData = -1;

struct NamedColor {
    std::uint32_t value;  // 0x00BBGGRR
    const char16_t* name;
};

// The colours a user picks most: the classic sixteen and a few softer ones.
constexpr NamedColor kNamedColors[] = {
    {0x000000FF, u"Красный"},     {0x00000080, u"Тёмно-красный"}, {0x004080FF, u"Оранжевый"},
    {0x0000FFFF, u"Жёлтый"},      {0x00008080, u"Оливковый"},     {0x0000FF00, u"Салатовый"},
    {0x00008000, u"Зелёный"},     {0x00808000, u"Сине-зелёный"},  {0x00FFFF00, u"Бирюзовый"},
    {0x00FF0000, u"Синий"},       {0x00800000, u"Тёмно-синий"},   {0x00800080, u"Фиолетовый"},
    {0x00FF00FF, u"Розовый"},     {0x00000000, u"Чёрный"},        {0x00808080, u"Серый"},
    {0x00C0C0C0, u"Серебристый"}, {0x00FFFFFF, u"Белый"},
};

// One chooser shared by every ColorEdit; it stays empty until setChooser fills it.
ColorEdit::Chooser& chooser()
{
    static ColorEdit::Chooser instance;
    return instance;
}

QIcon swatch(std::uint32_t value)
{
    QPixmap picture(16, 12);
    picture.fill(look::toQColor(value));
    QPainter p(&picture);
    p.setPen(Qt::darkGray);
    // Shrinking the rect by one pixel keeps the right and bottom border lines inside the 16 by 12
    // picture.
    p.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    return QIcon(picture);
}

std::uint32_t encode(const QColor& color)
{
    // Red goes in the low byte, then green, then blue, with the top byte zero: QColor(255, 128, 0)
    // gives 0x000080FF.
    return std::uint32_t(color.red()) | std::uint32_t(color.green()) << 8 | std::uint32_t(color.blue()) << 16;
}

}  // namespace

ColorEdit::ColorEdit(QWidget* parent)
    : QComboBox(parent)
{
    for (const NamedColor& color : kNamedColors)
        addColor(color.value, QString::fromUtf16(color.name));
    addItem(QStringLiteral("Другой цвет..."), kOtherColorData);
    setColorValue(look::kRed);
    connect(this, &QComboBox::activated, this, &ColorEdit::onActivated);
}

std::uint32_t ColorEdit::colorValue() const
{
    return m_value;
}

void ColorEdit::setColorValue(std::uint32_t value)
{
    m_value = value;
    int index = indexOfValue(value);
    if (index < 0) {
        // Values with any top-byte bit set get a generic name; other unknown values are named by
        // their hex RGB in capitals and added as entries of their own.
        const QString name = (value & 0xFF000000u) ? QStringLiteral("Системный цвет")
                                                   : look::toQColor(value).name(QColor::HexRgb).toUpper();
        index = addColor(value, name);
    }
    setCurrentIndex(index);
}

void ColorEdit::setChooser(Chooser c)
{
    chooser() = std::move(c);
}

void ColorEdit::onActivated(int index)
{
    // A listed colour only updates m_value. Activating the picker entry makes that entry current,
    // so the picker path always ends by selecting a colour entry again, the previous one on
    // cancel.
    if (itemData(index).toLongLong() != kOtherColorData) {
        m_value = std::uint32_t(itemData(index).toLongLong());
        return;
    }
    const QColor current = look::toQColor(m_value);
    std::optional<QColor> chosen;
    if (chooser()) {
        chosen = chooser()(current, this);
    } else {
        const QColor picked = QColorDialog::getColor(current, this, QStringLiteral("Цвет группы"));
        if (picked.isValid())
            chosen = picked;
    }
    // Cancelled: the previous colour stays selected.
    setColorValue(chosen ? encode(*chosen) : m_value);
}

int ColorEdit::indexOfValue(std::uint32_t value) const
{
    for (int i = 0; i < count(); ++i) {
        if (itemData(i).toLongLong() == qint64(value))
            return i;
    }
    return -1;
}

int ColorEdit::addColor(std::uint32_t value, const QString& name)
{
    // Own colours go before "Другой цвет...".
    int at = count();
    if (at > 0 && itemData(at - 1).toLongLong() == kOtherColorData)
        --at;
    insertItem(at, swatch(value), name, qint64(value));
    setItemData(at, name, Qt::AccessibleTextRole);
    return at;
}

}  // namespace datelark::cc
