#pragma once

#include <QComboBox>

namespace datelark::cc {

// A drop-down of pictures without text (the group icons). Screen readers hear its accessible
// name and, as its value, the accessible text of the chosen entry.
class IconChoice final : public QComboBox {
    Q_OBJECT
public:
    explicit IconChoice(QWidget* parent = nullptr);

    // Appends a picture with the words a screen reader says for it.
    void addPicture(const QPixmap& picture, const QString& spoken, const QVariant& data = {});
};

}  // namespace datelark::cc
