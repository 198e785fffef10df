#pragma once

#include <QLabel>
#include <QStringList>

namespace datelark {

// The description of an event row: bold, wrapped, top-left, optionally followed by a caption in a
// lighter colour (the age the event reaches). A text longer than the lines the row has room for
// ends its last visible line with "…" (the caption still shown after it), and the whole text
// becomes the hint. text() is always the whole description; the accessible name adds the caption.
class DescriptionLabel final : public QLabel {
    Q_OBJECT
public:
    DescriptionLabel(const QString& text, QWidget* parent);

    // The caption after the description, drawn in `colour`; empty: none.
    void setCaption(const QString& caption, const QColor& colour);
    QString caption() const { return m_caption; }
    QColor captionColour() const { return m_captionColour; }
    // The description followed by the caption, as the hint and the accessible name give it.
    QString fullText() const;

    // The lines as drawn at the present size.
    QStringList visibleLines() const { return m_lines; }
    bool isCut() const { return m_cut; }

    // Wraps `text` into `width` pixels and at most `maxLines` lines, the last one elided when the
    // text goes on; `cut` tells whether it did.
    // A last line that has to leave `lastLineReserve` pixels free is wrapped and elided that much
    // shorter.
    static QStringList layoutLines(const QString& text, const QFont& font, int width, int maxLines, bool* cut,
                                   int lastLineReserve = 0);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateLines();

    QStringList m_lines;
    // Per line: the position in it where the caption begins (the line's length when it holds none).
    QList<qsizetype> m_captionFrom;
    bool m_cut = false;
    QString m_caption;
    QColor m_captionColour;
};

}  // namespace datelark
