/*
 * Builders and helpers shared by the event and group dialogs: the side strip and cream body, a
 * footer with "Отмена" and "Готово", the SMS and warning-period drop-downs, and coloured edit
 * frames. The period helpers read an entry's item data as its day count, with 0 reserved for the
 * "как у группы" entry, and treat a typed number with no item data as its own count.
 * DialogSmsRequest runs one schedule request. It holds the listed widgets and polls on a
 * dialog-owned timer until the answer arrives, then hands the answer to the caller's callback.
 */
#include "cc_editing/editing_widgets.h"

#include "dialogs/application_info.h"
#include "look/colors.h"
#include "look/flat_button.h"
#include "look/fonts.h"
#include "look/panel.h"
#include "look/pictures.h"
#include "look/strips.h"
#include "platform/install_dir.h"
#include "settings/install_paths.h"
#include "settings/localization.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace datelark::cc {

QString localizedText(const QString& key)
{
    return TLoadLocalizationClass().LoadSingleString(key, InstallDir::file(kLocalizationFile));
}

QString footerCaption()
{
    return QStringLiteral(" Datelark ") + QLatin1Char(' ') + ApplicationInfo::version() + QLatin1Char(' ');
}

namespace {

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
    // The hover filter is parented to the button and is deleted with it.
    new HoverTextColor(button, hoverColor);
    footer->buttonRow()->addWidget(button);
    return button;
}

}  // namespace

DialogBody makeDialogBody(QDialog* dialog, const char* name, int width, int height)
{
    dialog->setObjectName(QLatin1String(name));
    dialog->setFont(look::faceFont(look::Face::Tahoma, 8));
    // The dialogs are not resizable; callers fill body.column with their rows.
    dialog->setFixedSize(width, height);
    auto* root = new QHBoxLayout(dialog);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    DialogBody body;
    body.strip = new look::SideStrip(QStringLiteral("Datelark Control Center"), false, dialog);
    root->addWidget(body.strip);
    body.panel = new look::Panel(dialog);
    body.panel->setObjectName(QStringLiteral("Body"));
    body.panel->setColor(look::toQColor(look::kCream));
    root->addWidget(body.panel, 1);
    body.column = new QVBoxLayout(body.panel);
    return body;
}

DialogFooter makeDialogFooter(const DialogBody& body, const QColor& hoverColor)
{
    DialogFooter footer;
    footer.strip = new look::FooterStrip(body.panel);
    footer.strip->setObjectName(QStringLiteral("RzGroupBox1"));
    footer.caption = footer.strip->caption();
    footer.caption->setObjectName(QStringLiteral("RzLabel1"));
    footer.caption->setText(footerCaption());
    footer.cancel = makeFooterButton(footer.strip, "RzButton2", QStringLiteral("Отмена"), hoverColor);
    footer.done = makeFooterButton(footer.strip, "RzButton1", QStringLiteral("Готово"), hoverColor);
    // Return anywhere in the dialog means "Готово" (Escape already means "Отмена").
    footer.done->setDefault(true);
    // The footer goes below whatever the column holds at this call, so callers add their rows
    // first.
    body.column->addWidget(footer.strip);
    return footer;
}

QComboBox* makeSmsChoice(QWidget* parent, const QString& scheduleWord)
{
    auto* choice = new QComboBox(parent);
    choice->setObjectName(QStringLiteral("RzImageComboBox2"));
    choice->setAccessibleName(QStringLiteral("СМС напоминание"));
    choice->setIconSize(QSize(16, 16));
    // Entry 0 is "Нет" and entry 1 is the caller's word, matching the forms' kSmsNo and schedule
    // constants.
    choice->addItem(QIcon(look::groupIcon(8)), QStringLiteral("Нет"));
    choice->addItem(QIcon(look::groupIcon(9)), scheduleWord);
    return choice;
}

QComboBox* makePeriodChoice(QWidget* parent, const char* name, const QString& accessibleName)
{
    auto* choice = new QComboBox(parent);
    choice->setObjectName(QLatin1String(name));
    choice->setAccessibleName(accessibleName);
    choice->setEditable(true);
    // Typed numbers stay as text and never become entries; each entry carries its day count, 1 to
    // 60, as data.
    choice->setInsertPolicy(QComboBox::NoInsert);
    choice->setMaxVisibleItems(15);
    choice->setFixedWidth(56);
    for (int days = 1; days <= 60; ++days)
        choice->addItem(QString::number(days), days);
    choice->setCurrentIndex(0);
    return choice;
}

namespace {

// An entry of the list whose text the choice shows now; -1 when a number was typed in.
int shownEntry(const QComboBox* choice)
{
    const int entry = choice->findText(choice->currentText(), Qt::MatchExactly);
    // A typed '7' equals the text of entry 7 and counts as that entry; a typed '90' matches
    // nothing and gives -1.
    return entry >= 0 && choice->itemData(entry).isValid() ? entry : -1;
}

}  // namespace

void addAsGroupPeriod(QComboBox* choice)
{
    // Data 0 marks this entry. The insertion shifts the numbers down by one, so the helpers find
    // entries by data, not by index.
    choice->insertItem(0, asGroupPeriodText(-1), 0);
}

QString asGroupPeriodText(int groupDays)
{
    if (groupDays < 0)
        return QStringLiteral("как у группы");
    return QStringLiteral("как у группы (") + QString::number(groupDays) + QStringLiteral(" дн.)");
}

void showAsGroupDays(QComboBox* choice, int groupDays)
{
    const int entry = choice->findData(0);
    if (entry < 0)
        return;
    // Only the chosen entry, left untouched, follows the new number; text the user typed over it
    // is kept.
    const bool shown = choice->currentIndex() == entry && choice->currentText() == choice->itemText(entry);
    choice->setItemText(entry, asGroupPeriodText(groupDays));
    if (shown) {
        choice->setEditText(choice->itemText(entry));
        // Putting the cursor at 0 keeps the start of the long caption visible in the 56-pixel
        // field.
        choice->lineEdit()->setCursorPosition(0);
    }
}

void resetPeriodUnlessNumber(QComboBox* choice, bool finished)
{
    const QString text = choice->currentText();
    // An empty field is left alone while the user is typing; once finished, it falls through to
    // the reset.
    if (text.isEmpty() && !finished)
        return;
    if (shownEntry(choice) >= 0)
        return;
    bool number = false;
    text.toInt(&number);
    if (number)
        return;
    // Anything else, such as 'abc', goes back to the entry with data 1, which shows '1'.
    choice->setCurrentIndex(choice->findData(1));
    if (choice->currentText() != QStringLiteral("1"))
        choice->setEditText(QStringLiteral("1"));
}

int periodOf(QComboBox* choice)
{
    // The text is cleaned first, so the result is a listed day count, 0 for "как у группы", or the
    // typed number: '90' gives 90.
    resetPeriodUnlessNumber(choice, true);
    const int entry = shownEntry(choice);
    return entry >= 0 ? choice->itemData(entry).toInt() : choice->currentText().toInt();
}

void enableDone(look::FlatButton* button, bool enabled)
{
    button->setEnabled(enabled);
    // The flat face keeps its text colour when disabled: grey says "not yet".
    button->setTextColor(look::toQColor(enabled ? look::kBlack : look::kMedGray));
}

void selectPeriod(QComboBox* choice, int days)
{
    const int entry = choice->findData(days);
    if (entry >= 0)
        choice->setCurrentIndex(entry);
    else
        choice->setEditText(QString::number(days));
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
    // Border and text share one colour, so a state shown in colour appears on both.
    frame->setBorderColor(color);
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Text, color);
    edit->setPalette(pal);
}

DialogSmsRequest::DialogSmsRequest(QWidget* dialog, QList<QWidget*> held)
    : m_dialog(dialog), m_held(std::move(held)), m_timer(new QTimer(dialog))
{
    m_timer->setObjectName(QStringLiteral("SmsRequestPoll"));
    m_timer->setInterval(ScheduleRequest::kPollInterval);
    // Each tick asks the request for its answer; the connection's context is the dialog.
    QObject::connect(m_timer, &QTimer::timeout, dialog, [this] { poll(); });
}

bool DialogSmsRequest::start(ScheduleMode mode, const ScheduleBatch& batch, const QString& confirmedPhone,
                             std::function<void(const QString&)> onAnswer)
{
    // A request that fails to start returns false, with no widgets held and no polling started.
    if (!m_request.start(mode, batch, confirmedPhone))
        return false;
    m_onAnswer = std::move(onAnswer);
    hold(true);
    m_timer->start();
    return true;
}

void DialogSmsRequest::poll()
{
    // takeAnswer gives each answer once; until it does, polling goes on.
    const std::optional<QString> answer = m_request.takeAnswer();
    if (!answer)
        return;
    m_timer->stop();
    // Widgets are released before the callback runs, so a callback that closes the dialog or
    // enables widgets finds them free.
    hold(false);
    if (m_onAnswer)
        m_onAnswer(*answer);
}

void DialogSmsRequest::hold(bool held)
{
    for (QWidget* widget : m_held)
        widget->setEnabled(!held);
    if (held)
        m_dialog->setCursor(Qt::BusyCursor);
    else
        m_dialog->unsetCursor();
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
    // Disabled buttons are skipped, so the grey that enableDone sets is never swapped for the
    // hover colour.
    if (watched == m_button && m_button->isEnabled()) {
        if (event->type() == QEvent::Enter) {
            m_rest = m_button->textColor();
            m_button->setTextColor(m_hover);
        } else if (event->type() == QEvent::Leave && m_rest.isValid()) {
            m_button->setTextColor(m_rest);
        }
    }
    // Events are not consumed, so the button still receives them.
    return QObject::eventFilter(watched, event);
}

}  // namespace datelark::cc
