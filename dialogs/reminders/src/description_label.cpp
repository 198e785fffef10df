#include "reminders/description_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

namespace datelark {

DescriptionLabel::DescriptionLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextFormat(Qt::PlainText);
    updateLines();
}

QStringList DescriptionLabel::layoutLines(const QString& description, const QFont& font, int width, int maxLines,
                                          bool* cut)
{
    // Line breaks in the text break the lines (the layout only knows its own separator).
    QString text = description;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\n', QChar::LineSeparator);
    QStringList lines;
    bool wasCut = false;
    if (width > 0 && maxLines > 0 && !text.isEmpty()) {
        const QFontMetrics metrics(font);
        QTextLayout layout(text, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            const int end = line.textStart() + line.textLength();
            if (lines.size() == maxLines - 1 && end < text.size()) {
                // The last line there is room for takes the rest of the text, elided.
                QString rest = text.mid(line.textStart());
                rest.replace(QChar::LineSeparator, u' ');
                QString shown = metrics.elidedText(rest, Qt::ElideRight, width);
                if (shown == rest) {
                    // The rest fits only since line breaks split it: mark the cut all the same.
                    QString own = text.mid(line.textStart(), line.textLength()).trimmed();
                    shown = own + QChar(0x2026);
                    while (!own.isEmpty() && metrics.horizontalAdvance(shown) > width) {
                        own.chop(1);
                        shown = own + QChar(0x2026);
                    }
                }
                lines.append(shown);
                wasCut = true;
                break;
            }
            QString shown = text.mid(line.textStart(), line.textLength());
            while (!shown.isEmpty() && shown.back().isSpace())
                shown.chop(1);
            lines.append(shown);
            if (lines.size() == maxLines)
                break;
        }
        layout.endLayout();
    }
    if (cut)
        *cut = wasCut;
    return lines;
}

QSize DescriptionLabel::minimumSizeHint() const
{
    // The row decides the size; the text fits itself in.
    return {0, 0};
}

void DescriptionLabel::updateLines()
{
    const QRect area = contentsRect();
    const int lineHeight = QFontMetrics(font()).lineSpacing();
    const int maxLines = qMax(1, area.height() / qMax(1, lineHeight));
    m_lines = layoutLines(text(), font(), area.width(), maxLines, &m_cut);
    const QString hint = m_cut ? text() : QString();
    if (toolTip() != hint)
        setToolTip(hint);
}

void DescriptionLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    const QRect area = contentsRect();
    const QFontMetrics metrics(font());
    // The marks over capitals ("Ё", "Й") of a bold face may rise above its ascent; the first
    // line leaves room for them rather than cutting them off at the top.
    const int rise = -metrics.tightBoundingRect(QStringLiteral("ЁЙ")).top();
    int y = area.top() + qMax(metrics.ascent(), rise);
    for (const QString& line : m_lines) {
        painter.drawText(area.left(), y, line);
        y += metrics.lineSpacing();
    }
}

void DescriptionLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    updateLines();
}

void DescriptionLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ContentsRectChange)
        updateLines();
}

}  // namespace datelark
