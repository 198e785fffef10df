/*
 * Builds the notifier window's header. RecessedLabel draws its text twice: first in white, one
 * pixel down and right, then in grey on top, which gives an engraved look. HeaderStrip lays out in
 * one row the logo, the caption taking all spare width, a fixed 19-pixel launcher picture and a
 * close button. The close button starts hidden. The strip paints a vertical light-to-grey gradient
 * with a darker line along its bottom edge.
 */
#include "tray_notifier/header_strip.h"

#include "look/fonts.h"
#include "look/picture_label.h"
#include "look/pictures.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QToolButton>

namespace datelark {

RecessedLabel::RecessedLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    setFont(look::faceFont(look::Face::ComicSans, 9, true));
}

void RecessedLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font());
    const QRect area = contentsRect().adjusted(2, 0, -1, -1);
    // The text is kept to a single line, whatever the label's word-wrap setting.
    const int flags = int(alignment()) | Qt::TextSingleLine;
    p.setPen(QColor(Qt::white));
    p.drawText(area.translated(1, 1), flags, text());
    p.setPen(QColor(0x5A, 0x5A, 0x6E));
    p.drawText(area, flags, text());
}

HeaderStrip::HeaderStrip(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 3, 0);
    row->setSpacing(3);

    auto* logo = new QLabel(this);
    logo->setPixmap(look::smallLogo());
    row->addWidget(logo);

    m_caption = new RecessedLabel(QStringLiteral("Datelark Notifer"), this);
    m_caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    row->addWidget(m_caption, 1);

    m_launcher = new look::PictureLabel(look::controlCenterPicture(), this);
    m_launcher->setFixedSize(19, 19);
    m_launcher->setToolTip(QStringLiteral("Вызвать Datelark Control Center"));
    row->addWidget(m_launcher);

    m_close = new QToolButton(this);
    m_close->setText(QStringLiteral("✕"));
    m_close->setAutoRaise(true);
    m_close->setFixedSize(19, 19);
    m_close->setToolTip(QStringLiteral("Закрыть"));
    m_close->setAccessibleName(QStringLiteral("Закрыть"));
    // The button stays hidden until code outside the strip shows it through closeButton().
    m_close->hide();
    row->addWidget(m_close);
}

void HeaderStrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0, QColor(0xFB, 0xFB, 0xFD));
    shade.setColorAt(0.55, QColor(0xE4, 0xE6, 0xEE));
    shade.setColorAt(1, QColor(0xCF, 0xD3, 0xDE));
    p.fillRect(rect(), shade);
    p.setPen(QColor(0xB0, 0xB4, 0xC0));
    // The line sits on the last pixel row, height() - 1, inside the widget.
    p.drawLine(0, height() - 1, width(), height() - 1);
}

}  // namespace datelark
