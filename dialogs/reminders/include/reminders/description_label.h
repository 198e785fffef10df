#pragma once

#include <QLabel>
#include <QStringList>

namespace datelark {

// The description of an event row: bold, wrapped, top-left. A text longer than the lines the row
// has room for ends its last visible line with "…", and the whole text becomes the hint. text()
// (and so the accessible name) is always the whole description.
class DescriptionLabel final : public QLabel {
    Q_OBJECT
public:
    DescriptionLabel(const QString& text, QWidget* parent);

    // The lines as drawn at the present size.
    QStringList visibleLines() const { return m_lines; }
    bool isCut() const { return m_cut; }

    // Wraps `text` into `width` pixels and at most `maxLines` lines, the last one elided when the
    // text goes on; `cut` tells whether it did.
    static QStringList layoutLines(const QString& text, const QFont& font, int width, int maxLines, bool* cut);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateLines();

    QStringList m_lines;
    bool m_cut = false;
};

}  // namespace datelark
