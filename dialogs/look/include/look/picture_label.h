#pragma once

#include <QLabel>

namespace datelark::look {

// A small picture that acts like a button: hand cursor, clicked() on a left click or on Space and
// Return while it has the keyboard focus (Tab reaches it, a dotted frame marks it), and
// entered()/left() for hover pictures. Screen readers see a button named by its hint, with the
// press action. A picture that only shows something is made so with setClickable(false).
class PictureLabel : public QLabel {
    Q_OBJECT
public:
    explicit PictureLabel(QWidget* parent = nullptr);
    explicit PictureLabel(const QPixmap& picture, QWidget* parent = nullptr);

    // Shows the picture and sizes the label to it.
    void setPicture(const QPixmap& picture);

    void setClickable(bool clickable);
    bool isClickable() const { return m_clickable; }
    // What a click does, also for the keyboard and assistive tools.
    void press();
    // Tab reaches it (with a visible focus frame) and Space and Return click it, or not at all.
    void setKeyboardReach(bool on);

signals:
    void clicked();
    void entered();
    void left();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_pressed = false;
    bool m_clickable = true;
};

}  // namespace datelark::look
