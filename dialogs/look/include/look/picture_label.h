#pragma once

#include <QLabel>

namespace datelark::look {

// A small picture that acts like a button: hand cursor, clicked() on a left click, and
// entered()/left() for hover pictures. Once something listens to clicked(), it takes the keyboard
// focus with Tab, shows it with a dotted frame and acts on Return or Space, and assistive tools
// see a button named by its hint (or its accessible name) with the press action.
class PictureLabel : public QLabel {
    Q_OBJECT
public:
    explicit PictureLabel(QWidget* parent = nullptr);
    explicit PictureLabel(const QPixmap& picture, QWidget* parent = nullptr);

    // Shows the picture and sizes the label to it.
    void setPicture(const QPixmap& picture);
    // A hint that is also the accessible name.
    void setHint(const QString& hint);
    // True once clicked() has a receiver: the picture acts.
    bool acts() const { return m_acts; }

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
    void connectNotify(const QMetaMethod& signal) override;

private:
    bool m_pressed = false;
    bool m_acts = false;
};

}  // namespace datelark::look
