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
                                          bool* cut, int lastLineReserve)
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
            const bool lastRoom = lines.size() == maxLines - 1;
            const int lineWidth = lastRoom ? qMax(1, width - lastLineReserve) : width;
            line.setLineWidth(lineWidth);
            const int end = line.textStart() + line.textLength();
            if (lastRoom && end < text.size()) {
                // The last line there is room for takes the rest of the text, elided.
                QString rest = text.mid(line.textStart());
                rest.replace(QChar::LineSeparator, u' ');
                QString shown = metrics.elidedText(rest, Qt::ElideRight, lineWidth);
                if (shown == rest) {
                    // The rest fits only since line breaks split it: mark the cut all the same.
                    QString own = text.mid(line.textStart(), line.textLength()).trimmed();
                    shown = own + QChar(0x2026);
                    while (!own.isEmpty() && metrics.horizontalAdvance(shown) > lineWidth) {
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

void DescriptionLabel::setCaption(const QString& caption, const QColor& colour)
{
    m_caption = caption;
    m_captionColour = colour;
    setAccessibleName(fullText());
    updateLines();
    update();
}

QString DescriptionLabel::fullText() const
{
    return m_caption.isEmpty() ? text() : text() + u' ' + m_caption;
}

void DescriptionLabel::updateLines()
{
    const QRect area = contentsRect();
    const int lineHeight = QFontMetrics(font()).lineSpacing();
    const int maxLines = qMax(1, area.height() / qMax(1, lineHeight));
    const QString full = fullText();
    m_lines = layoutLines(full, font(), area.width(), maxLines, &m_cut);
    m_captionFrom.clear();
    const qsizetype captionStart = m_caption.isEmpty() ? full.size() : text().size() + 1;
    if (m_cut && !m_caption.isEmpty()) {
        // The caption matters more than the end of a long description: the description is cut
        // short enough for the caption to follow on its last line.
        const QString tail = u' ' + m_caption;
        m_lines = layoutLines(text(), font(), area.width(), maxLines, nullptr,
                              QFontMetrics(font()).horizontalAdvance(tail));
        for (const QString& line : std::as_const(m_lines))
            m_captionFrom.append(line.size());
        if (!m_lines.isEmpty()) {
            m_lines.last() += tail;
            m_captionFrom.last() += 1;
        }
    } else {
        qsizetype at = 0;
        for (const QString& line : std::as_const(m_lines)) {
            const qsizetype start = qMax(at, full.indexOf(line, at));
            m_captionFrom.append(qBound<qsizetype>(0, captionStart - start, line.size()));
            at = start + line.size();
        }
    }
    const QString hint = m_cut ? full : QString();
    if (toolTip() != hint)
        setToolTip(hint);
}

void DescriptionLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    const QRect area = contentsRect();
    const QFontMetrics metrics(font());
    const QColor textColour = palette().color(foregroundRole());
    // The marks over capitals ("Ё", "Й") of a bold face may rise above its ascent; the first
    // line leaves room for them rather than cutting them off at the top.
    const int rise = -metrics.tightBoundingRect(QStringLiteral("ЁЙ")).top();
    int y = area.top() + qMax(metrics.ascent(), rise);
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const QString& line = m_lines[i];
        const qsizetype from = i < m_captionFrom.size() ? m_captionFrom[i] : line.size();
        painter.setPen(textColour);
        painter.drawText(area.left(), y, line.left(from));
        if (from < line.size()) {
            painter.setPen(m_captionColour);
            painter.drawText(area.left() + metrics.horizontalAdvance(line.left(from)), y, line.mid(from));
        }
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
