#pragma once

#include <QLabel>
#include <QWidget>

class QToolButton;

namespace datelark::look {
class PictureLabel;
}

namespace datelark {

// A caption drawn "recessed": a light copy one pixel off under the darker text.
class RecessedLabel final : public QLabel {
    Q_OBJECT
public:
    explicit RecessedLabel(const QString& text, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The notifier's header: a shaded strip 25 pixels high with the product caption, the Control
// Center picture at the right and, for a window that stays until closed, a close button.
class HeaderStrip final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 25;

    explicit HeaderStrip(QWidget* parent = nullptr);

    RecessedLabel* caption() const { return m_caption; }
    look::PictureLabel* launcher() const { return m_launcher; }
    QToolButton* closeButton() const { return m_close; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RecessedLabel* m_caption = nullptr;
    look::PictureLabel* m_launcher = nullptr;
    QToolButton* m_close = nullptr;
};

}  // namespace datelark
