#pragma once

#include <QComboBox>

#include <cstdint>
#include <functional>
#include <optional>

namespace datelark::cc {

// The group colour editor: a drop-down of named colours with their swatches, and "Другой цвет..."
// for any other colour. Values are the stored encoding 0x00BBGGRR (or a system colour 0xFF0000nn);
// a value that is not among the named colours gets an entry of its own, so it is kept as it was.
class ColorEdit final : public QComboBox {
    Q_OBJECT
public:
    explicit ColorEdit(QWidget* parent = nullptr);

    std::uint32_t colorValue() const;
    void setColorValue(std::uint32_t value);

    // Asks for another colour; a real colour dialog unless tests put something in its place.
    using Chooser = std::function<std::optional<QColor>(const QColor& current, QWidget* parent)>;
    static void setChooser(Chooser chooser);

private:
    void onActivated(int index);
    int indexOfValue(std::uint32_t value) const;
    int addColor(std::uint32_t value, const QString& name);

    std::uint32_t m_value = 0;
};

}  // namespace datelark::cc
