#pragma once

#include <QLabel>

namespace datelark::look {

// A small picture that acts like a button: hand cursor, clicked() on a left click, and
// entered()/left() for hover pictures. Screen readers see a push button named after its
// accessible name or hint, with the press action.
class PictureLabel : public QLabel {
    Q_OBJECT
public:
    explicit PictureLabel(QWidget* parent = nullptr);
    explicit PictureLabel(const QPixmap& picture, QWidget* parent = nullptr);

    // Shows the picture and sizes the label to it.
    void setPicture(const QPixmap& picture);

    // Reached by Tab, with a visible focus frame; Space and Return click it.
    void setKeyboardReach(bool on);

    // What a click does, for keyboard and assistive tools alike.
    void press() { emit clicked(); }

signals:
    void clicked();
    void entered();
    void left();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_pressed = false;
};

}  // namespace datelark::look
