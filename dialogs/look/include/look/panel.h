#pragma once

#include <QColor>
#include <QWidget>

namespace datelark::look {

// A coloured panel with one of the suite's frames. Children are laid out inside the frame; the
// contents margins follow the border so that layouts never draw over it.
class Panel : public QWidget {
    Q_OBJECT
public:
    enum class Border {
        None,
        Grooved,      // etched double line, the event rows and date labels
        FlatRounded,  // single line with rounded corners, the balance field
        Lowered,      // sunken bevel, the reminder window's body
        Raised,       // raised popup frame, the message box background
        TopLine       // one line along the top, footers and their captions
    };

    explicit Panel(QWidget* parent = nullptr);

    void setColor(const QColor& color);
    QColor color() const { return m_color; }
    void setBorder(Border border);
    Border border() const { return m_border; }
    void setBorderColor(const QColor& color);  // invalid: derived from the background
    QColor borderColor() const { return m_borderColor; }
    void setBorderWidth(int width);
    // Where the top line runs (TopLine only); a caption may sit over it.
    void setTopLineOffset(int offset);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateMargins();
    QColor frameColor() const;

    QColor m_color;
    QColor m_borderColor;
    Border m_border = Border::None;
    int m_borderWidth = 1;
    int m_topLineOffset = 0;
};

// A panel that shows one line of text, centred: the balance field and similar read-outs.
class TextPanel : public Panel {
    Q_OBJECT
public:
    explicit TextPanel(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    void setTextColor(const QColor& color);
    QColor textColor() const { return m_textColor; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_textColor;
};

}  // namespace datelark::look
