#pragma once

#include <QWidget>

namespace datelark::look {

// The product name along the left strip of a window, turned by 90 degrees to read upwards and
// drawn "recessed": a light copy one pixel off under the darker text.
class VerticalLabel : public QWidget {
    Q_OBJECT
public:
    explicit VerticalLabel(const QString& text = {}, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

}  // namespace datelark::look
