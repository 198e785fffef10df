/*
 * A small fixed-size cream panel with a centred bold caption and a progress bar that stays hidden
 * unless a caller shows it. The window's CreateProgressPanel creates, places and shows it, and
 * FreeProgressPanel deletes it. setText also sets the accessible name, so screen readers announce
 * the current step.
 */
#include "control_center/progress_panel.h"

#include "look/colors.h"
#include "look/fonts.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace datelark {

ProgressPanel::ProgressPanel(QWidget* parent) : look::Panel(parent)
{
    setObjectName(QStringLiteral("ProgressPanel"));
    setBorder(Border::Grooved);
    setColor(look::toQColor(look::kCream));
    setMinimumWidth(250);
    setFixedSize(250, 60);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("ProgressText"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    m_text->setFont(look::faceFont(look::Face::Verdana, 8, true));
    // Stretch 1 gives the caption all the height the hidden bar leaves.
    layout->addWidget(m_text, 1);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("ProgressBar"));
    m_bar->setFixedHeight(10);
    m_bar->setTextVisible(false);
    m_bar->hide();
    layout->addWidget(m_bar);
}

void ProgressPanel::setText(const QString& text)
{
    m_text->setText(text);
    setAccessibleName(text);
}

QString ProgressPanel::text() const
{
    return m_text->text();
}

}  // namespace datelark
