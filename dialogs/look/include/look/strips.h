#pragma once

#include "look/panel.h"

class QHBoxLayout;
class QLabel;

namespace datelark::look {

class PictureLabel;
class VerticalLabel;

// The 25-pixel strip along the left edge of the suite's windows: the small logo at the top, the
// product name read upwards, and optionally the Control Center picture at the bottom.
class SideStrip : public Panel {
    Q_OBJECT
public:
    SideStrip(const QString& productText, bool withLauncher, QWidget* parent = nullptr);

    VerticalLabel* productLabel() const { return m_product; }
    // The Control Center picture (hint "Вызвать Datelark Control Center"), or nullptr.
    PictureLabel* launcher() const { return m_launcher; }

private:
    VerticalLabel* m_product = nullptr;
    PictureLabel* m_launcher = nullptr;
};

// The footer of a window: a line along its top with a small grey caption sitting on the line at
// the left, and buttons aligned to the right below the caption.
class FooterStrip : public Panel {
    Q_OBJECT
public:
    explicit FooterStrip(QWidget* parent = nullptr);

    QLabel* caption() const { return m_caption; }
    QHBoxLayout* buttonRow() const { return m_buttons; }
    // The height the strip needs for buttons of this height below its caption.
    static int heightFor(int buttonHeight);

protected:
    bool event(QEvent* event) override;

private:
    void placeCaption();

    QLabel* m_caption = nullptr;
    QHBoxLayout* m_buttons = nullptr;
};

}  // namespace datelark::look
