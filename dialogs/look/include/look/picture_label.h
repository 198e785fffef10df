#pragma once

#include <QLabel>

namespace datelark::look {

// A small picture that acts like a button: hand cursor, clicked() on a left click, and
// entered()/left() for hover pictures.
class PictureLabel : public QLabel {
    Q_OBJECT
public:
    explicit PictureLabel(QWidget* parent = nullptr);
    explicit PictureLabel(const QPixmap& picture, QWidget* parent = nullptr);

    // Shows the picture and sizes the label to it.
    void setPicture(const QPixmap& picture);

signals:
    void clicked();
    void entered();
    void left();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_pressed = false;
};

}  // namespace datelark::look
