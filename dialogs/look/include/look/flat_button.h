#pragma once

#include <QColor>
#include <QPushButton>

namespace datelark::look {

// The suite's flat button: a light face in a thin dark frame that lights up in the highlight
// colour while the mouse is over it (hot tracking). The text colour is the palette's ButtonText,
// so callers colour the caption as they would any button (setTextColor for short). A disabled
// button is drawn greyed, unless its caption then tells the reason in colour
// (setReasonColouredWhenDisabled). With the keyboard focus it shows a dotted focus mark, and
// Return, Enter and Space press it.
class FlatButton : public QPushButton {
    Q_OBJECT
public:
    explicit FlatButton(const QString& text = {}, QWidget* parent = nullptr);

    void setFaceColor(const QColor& color);
    void setFrameColor(const QColor& color);
    void setHighlightColor(const QColor& color);
    void setHotTracking(bool on);
    void setTextColor(const QColor& color);
    QColor textColor() const;
    bool isHot() const { return m_hot; }
    // Disabled, the button keeps its look and its caption's colour: the caption is the reason.
    void setReasonColouredWhenDisabled(bool on);
    bool reasonColouredWhenDisabled() const { return m_reasonWhenDisabled; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QColor m_face;
    QColor m_frame;
    QColor m_highlight;
    bool m_hotTracking = true;
    bool m_hot = false;
    bool m_reasonWhenDisabled = false;
};

}  // namespace datelark::look
