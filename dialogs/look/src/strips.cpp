#include "look/strips.h"

#include "look/colors.h"
#include "look/fonts.h"
#include "look/picture_label.h"
#include "look/pictures.h"
#include "look/vertical_label.h"

#include <QHBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace datelark::look {

SideStrip::SideStrip(const QString& productText, bool withLauncher, QWidget* parent)
    : Panel(parent)
{
    setFixedWidth(25);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(4);

    auto* logo = new QLabel(this);
    logo->setPixmap(smallLogo());
    logo->setAlignment(Qt::AlignHCenter);
    column->addWidget(logo, 0, Qt::AlignHCenter);

    m_product = new VerticalLabel(productText, this);
    QPalette pal = m_product->palette();
    pal.setColor(QPalette::Window, color());
    m_product->setPalette(pal);
    column->addWidget(m_product, 1, Qt::AlignHCenter);

    if (withLauncher) {
        m_launcher = new PictureLabel(controlCenterPicture(), this);
        m_launcher->setToolTip(QStringLiteral("Вызвать Datelark Control Center"));
        column->addWidget(m_launcher, 0, Qt::AlignHCenter);
    }
}

FooterStrip::FooterStrip(QWidget* parent)
    : Panel(parent)
{
    setBorder(Border::TopLine);
    m_caption = new QLabel(this);
    m_caption->setFont(footerFont());
    QPalette pal = m_caption->palette();
    pal.setColor(QPalette::WindowText, toQColor(kMedGray));
    pal.setColor(QPalette::Window, color());
    m_caption->setPalette(pal);
    m_caption->setAutoFillBackground(true);

    const int captionHeight = QFontMetrics(footerFont()).height();
    setTopLineOffset(captionHeight / 2);
    m_buttons = new QHBoxLayout(this);
    // The buttons start below the caption: a long caption (the message box's title and version)
    // reaches over to where the buttons stand.
    m_buttons->setContentsMargins(4, captionHeight, 4, 2);
    m_buttons->setSpacing(4);
    m_buttons->addStretch(1);
}

void FooterStrip::placeCaption()
{
    m_caption->adjustSize();
    m_caption->move(6, 0);
    m_caption->raise();
}

int FooterStrip::heightFor(int buttonHeight)
{
    return QFontMetrics(footerFont()).height() + buttonHeight + 2;
}

bool FooterStrip::event(QEvent* event)
{
    // A new caption text asks its parent for a layout pass; the caption sits outside the layout,
    // so it is sized here.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
        placeCaption();
    return Panel::event(event);
}

}  // namespace datelark::look
