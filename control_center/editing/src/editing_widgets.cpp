#include "cc_editing/editing_widgets.h"

#include "dialogs/application_info.h"
#include "look/colors.h"
#include "look/flat_button.h"
#include "look/fonts.h"
#include "look/panel.h"
#include "look/strips.h"
#include "platform/install_dir.h"
#include "settings/install_paths.h"
#include "settings/localization.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace datelark::cc {

QString localizedText(const QString& key)
{
    return TLoadLocalizationClass().LoadSingleString(key, InstallDir::file(kLocalizationFile));
}

QString footerCaption()
{
    return QStringLiteral(" Datelark ") + QLatin1Char(' ') + ApplicationInfo::version() + QLatin1Char(' ');
}

look::FlatButton* makeFooterButton(look::FooterStrip* footer, const char* name, const QString& text,
                                   const QColor& hoverColor)
{
    auto* button = new look::FlatButton(text, footer);
    button->setObjectName(QLatin1String(name));
    button->setAccessibleName(text);
    button->setFont(look::faceFont(look::Face::Verdana, 9));
    button->setTextColor(look::toQColor(look::kBlack));
    button->setFocusPolicy(Qt::StrongFocus);
    button->setMinimumWidth(90);
    button->setFixedHeight(24);
    new HoverTextColor(button, hoverColor);
    footer->buttonRow()->addWidget(button);
    return button;
}

QComboBox* makePeriodChoice(QWidget* parent, const char* name, const QString& accessibleName)
{
    auto* choice = new QComboBox(parent);
    choice->setObjectName(QLatin1String(name));
    choice->setAccessibleName(accessibleName);
    choice->setEditable(true);
    choice->setInsertPolicy(QComboBox::NoInsert);
    choice->setMaxVisibleItems(15);
    choice->setFixedWidth(56);
    for (int days = 1; days <= 60; ++days)
        choice->addItem(QString::number(days));
    choice->setCurrentIndex(0);
    return choice;
}

void resetPeriodUnlessNumber(QComboBox* choice, bool finished)
{
    const QString text = choice->currentText();
    if (text.isEmpty() && !finished)
        return;
    bool number = false;
    text.toInt(&number);
    if (!number)
        choice->setCurrentIndex(0);
    if (!number && choice->currentText() != QStringLiteral("1"))
        choice->setEditText(QStringLiteral("1"));
}

int periodOf(QComboBox* choice)
{
    resetPeriodUnlessNumber(choice, true);
    return choice->currentText().toInt();
}

QLabel* makeCaption(const QString& text, QWidget* parent, QWidget* buddy)
{
    auto* label = new QLabel(text, parent);
    label->setFont(look::faceFont(look::Face::Verdana, 8));
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

void setEditColor(look::Panel* frame, QWidget* edit, const QColor& color)
{
    frame->setBorderColor(color);
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Text, color);
    edit->setPalette(pal);
}

HoverTextColor::HoverTextColor(look::FlatButton* button, const QColor& hoverColor)
    : QObject(button)
    , m_button(button)
    , m_hover(hoverColor)
{
    button->installEventFilter(this);
}

bool HoverTextColor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_button) {
        if (event->type() == QEvent::Enter) {
            m_rest = m_button->textColor();
            m_button->setTextColor(m_hover);
        } else if (event->type() == QEvent::Leave && m_rest.isValid()) {
            m_button->setTextColor(m_rest);
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace datelark::cc
