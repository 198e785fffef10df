#pragma once

#include <QFont>
#include <QWidget>

namespace datelark::look {

// A captioned frame: a thin rounded line with the caption in bold Verdana over its top left.
// Only the caption is bold; children keep their own fonts.
class GroupBox : public QWidget {
    Q_OBJECT
public:
    explicit GroupBox(const QString& title = {}, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const { return m_title; }
    QFont titleFont() const { return m_titleFont; }
    void setTitleColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    QFont m_titleFont;
    QColor m_titleColor;
};

}  // namespace datelark::look
