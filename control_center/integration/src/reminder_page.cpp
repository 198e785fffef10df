/*
 * Builds the reminder settings page with three boxes: the reminder window's hide delay, preview
 * and login start; the desktop gadget's install; and the tray notifier's install or removal. Each
 * time the program itself shows the page, TabSheet3Show reads the notifier's and the reminder's
 * autostart entries back into the tray button and the check box, so the page follows the system
 * rather than its own earlier state. A change of the delay combo box is checked, stored in the
 * host's settings list and saved to the user's settings file at once. m_notifierTag, changed only
 * through setNotifierTag, decides whether the tray button installs or removes.
 */
#include "integration/reminder_page.h"

#include "dialogs/events_saving.h"
#include "dialogs/message_box.h"
#include "integration/integration_host.h"
#include "integration/integration_paths.h"
#include "look/colors.h"
#include "look/flat_button.h"
#include "look/fonts.h"
#include "look/group_box.h"
#include "model/events.h"
#include "platform/autostart_entry.h"
#include "platform/install_dir.h"
#include "platform/process_ending.h"
#include "platform/program_starter.h"
#include "settings/install_paths.h"
#include "settings/user_files.h"
#include "settings/settings_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QUrl>
#include <QVBoxLayout>

using namespace datelark;
using namespace datelark::look;

namespace {

// Settings-list key under which the hide delay, in seconds, is stored.
const QString kHideAfterKey = QStringLiteral("N");

// Word-wrapped, top-left aligned label in Verdana 8; callers turn wrapping off and centre
// vertically for one-line captions beside a control.
QLabel* makeText(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setFont(faceFont(Face::Verdana, 8));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

FlatButton* makeButton(const QString& objectName, const QString& caption, QWidget* parent)
{
    auto* button = new FlatButton(caption, parent);
    button->setObjectName(objectName);
    button->setFont(faceFont(Face::Verdana, 8));
    // Every button made here is at least 150 pixels wide, whatever its caption.
    button->setMinimumWidth(150);
    return button;
}

GroupBox* makeBox(const QString& objectName, const QString& title, QWidget* parent)
{
    auto* box = new GroupBox(title, parent);
    box->setObjectName(objectName);
    return box;
}

// True for text that trims to an int of 0 or more: " 15 " and "0" pass, while "-5", "5 s", an
// empty string and digits beyond the int range fail, as toInt then reports failure.
bool isWholeNumber(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok && value >= 0;
}

}  // namespace

// Writes the events to the user's events file before a preview; RzButton8Click starts the reminder
// window only when this returns true.
bool IntegrationHost::saveEventsForPreview()
{
    return saveEventsTellingMerge(userFile(kEventsFile));
}

// Builds the three boxes top to bottom, sets the tray button to its not-installed state and only
// then connects the handlers, so filling the combo box and the first tag set off none of them.
TReminderPage::TReminderPage(IntegrationHost& host, QWidget* parent)
    : QWidget(parent), m_host(host)
{
    setObjectName(QStringLiteral("ReminderPage"));
    setFont(faceFont(Face::Tahoma, 8));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(10);

    // The reminder window.
    RzGroupBox1 = makeBox(QStringLiteral("RzGroupBox1"), QStringLiteral(" Окно напоминания: "), this);
    auto* reminderColumn = new QVBoxLayout(RzGroupBox1);
    RzLabel1 = makeText(QStringLiteral("Окно напоминания появляется при запуске операционной системы и скрывается через "
                                       "определенный период, который можно указать"),
                        RzGroupBox1);
    RzLabel1->setObjectName(QStringLiteral("RzLabel1"));
    reminderColumn->addWidget(RzLabel1);
    auto* hideRow = new QHBoxLayout;
    RzLabel2 = makeText(QStringLiteral("Скрывать окно через: "), RzGroupBox1);
    RzLabel2->setObjectName(QStringLiteral("RzLabel2"));
    RzLabel2->setWordWrap(false);
    RzLabel2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    hideRow->addWidget(RzLabel2);
    RzComboBox1 = new QComboBox(RzGroupBox1);
    RzComboBox1->setObjectName(QStringLiteral("RzComboBox1"));
    RzComboBox1->setEditable(true);
    // NoInsert keeps typed values out of the list; a typed value is still read and saved through
    // currentText.
    RzComboBox1->setInsertPolicy(QComboBox::NoInsert);
    RzComboBox1->addItems(hideAfterChoices());
    // Nothing is selected at first; selectHideAfter picks the stored value without it counting as
    // a change.
    RzComboBox1->setCurrentIndex(-1);
    RzComboBox1->setFixedWidth(70);
    RzComboBox1->setAccessibleName(QStringLiteral("Скрывать окно через, сек."));
    RzComboBox1->setToolTip(RzComboBox1->accessibleName());
    RzLabel2->setBuddy(RzComboBox1);
    hideRow->addWidget(RzComboBox1);
    RzLabel3 = makeText(QStringLiteral("сек."), RzGroupBox1);
    RzLabel3->setObjectName(QStringLiteral("RzLabel3"));
    RzLabel3->setWordWrap(false);
    RzLabel3->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    hideRow->addWidget(RzLabel3);
    hideRow->addStretch(1);
    RzButton8 = makeButton(QStringLiteral("RzButton8"), QStringLiteral("Просмотреть окно"), RzGroupBox1);
    hideRow->addWidget(RzButton8);
    reminderColumn->addLayout(hideRow);
    LoginCheckBox = new QCheckBox(QStringLiteral("Показывать окно напоминания при входе в систему"), RzGroupBox1);
    LoginCheckBox->setObjectName(QStringLiteral("LoginCheckBox"));
    LoginCheckBox->setAccessibleName(LoginCheckBox->text());
    LoginCheckBox->setFont(faceFont(Face::Verdana, 8));
    reminderColumn->addWidget(LoginCheckBox);
    column->addWidget(RzGroupBox1);

    // The desktop gadget.
    RzGroupBox2 = makeBox(QStringLiteral("RzGroupBox2"), QStringLiteral(" Гаджет для рабочего стола: "), this);
    auto* gadgetRow = new QHBoxLayout(RzGroupBox2);
    RzLabel4 = makeText(QStringLiteral("Гаджет для рабочего стола постоянно находится у вас перед глазами и "
                                       "периодически обновляется"),
                        RzGroupBox2);
    RzLabel4->setObjectName(QStringLiteral("RzLabel4"));
    gadgetRow->addWidget(RzLabel4, 1);
    RzButton9 = makeButton(QStringLiteral("RzButton9"), QStringLiteral("Установить"), RzGroupBox2);
    RzButton9->setAccessibleName(QStringLiteral("Установить гаджет для рабочего стола"));
    gadgetRow->addWidget(RzButton9, 0, Qt::AlignBottom);
    column->addWidget(RzGroupBox2);

    // The tray notifier.
    RzGroupBox3 = makeBox(QStringLiteral("RzGroupBox3"), QStringLiteral(" Окно напоминания для Tray: "), this);
    auto* trayRow = new QHBoxLayout(RzGroupBox3);
    RzLabel5 = makeText(QStringLiteral("Окно напоминания размещается в Tray и появляется при нажатии на иконку Datelark"),
                        RzGroupBox3);
    RzLabel5->setObjectName(QStringLiteral("RzLabel5"));
    trayRow->addWidget(RzLabel5, 1);
    RzButton10 = makeButton(QStringLiteral("RzButton10"), QStringLiteral("Установить"), RzGroupBox3);
    trayRow->addWidget(RzButton10, 0, Qt::AlignBottom);
    column->addWidget(RzGroupBox3);
    column->addStretch(1);
    // Starting caption and tag before any autostart check; TabSheet3Show sets both from the real
    // entry when the page is shown.
    setNotifierTag(kNotInstalled);

    connect(RzComboBox1, &QComboBox::currentTextChanged, this, &TReminderPage::RzComboBox1Change);
    connect(RzButton8, &QPushButton::clicked, this, &TReminderPage::RzButton8Click);
    connect(RzButton9, &QPushButton::clicked, this, &TReminderPage::RzButton9Click);
    connect(RzButton10, &QPushButton::clicked, this, &TReminderPage::RzButton10Click);
    connect(LoginCheckBox, &QCheckBox::clicked, this, &TReminderPage::LoginCheckBoxClick);
}

// 5 to 55 in steps of 5 (11 values), then 120, 180, 240 and 300: 15 choices in all, and "5" is the
// first, which RzComboBox1Change falls back to.
QStringList TReminderPage::hideAfterChoices()
{
    QStringList choices;
    for (int seconds = 5; seconds < 60; seconds += 5)
        choices.append(QString::number(seconds));
    for (int seconds : {120, 180, 240, 300})
        choices.append(QString::number(seconds));
    return choices;
}

// m_selecting makes RzComboBox1Change return early for the text changes made here, so showing a
// value neither rewrites nor saves the settings.
void TReminderPage::selectHideAfter(const QString& value)
{
    // Showing the stored value is no change of it.
    m_selecting = true;
    RzComboBox1->setCurrentIndex(RzComboBox1->findText(value, Qt::MatchExactly));
    // A value not in the list, such as "7", leaves no current item; the edit text is then cleared
    // explicitly.
    if (RzComboBox1->currentIndex() < 0)
        RzComboBox1->setEditText(QString());
    m_selecting = false;
}

void TReminderPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only shows caused by the program itself, such as a page switch, reread the autostart state;
    // a window coming back from the desktop does not.
    if (!event->spontaneous())
        TabSheet3Show();
}

void TReminderPage::TabSheet3Show()
{
    // The autostart entries are checked afresh on each show rather than relying on m_notifierTag,
    // so an entry removed outside the program shows as not installed.
    setNotifierTag(AutostartEntry(kNotifierAutostartName).installed() ? kInstalled : kNotInstalled);
    LoginCheckBox->setChecked(AutostartEntry(kReminderAutostartName).startsAtLogin());
}

void TReminderPage::LoginCheckBoxClick(bool checked)
{
    const AutostartEntry entry(kReminderAutostartName);
    // A system installation starts the window for everyone; a user switches it off with an entry of
    // their own. Any other installation has no such entry, so the user's own entry starts it.
    bool done = false;
    if (entry.systemPath())
        done = checked ? entry.remove() : entry.hide(kReminderDisplayName);
    else
        done = checked ? entry.install(InstallDir::file(kReminderProgram), kReminderDisplayName) : entry.remove();
    if (done)
        return;
    // On failure the mark goes back to its prior state so the box keeps matching the entry on
    // disk, and the entry's path is reported.
    LoginCheckBox->setChecked(!checked);
    MMessageBox(2, 0, QStringLiteral("0=Не удалось записать файл автозапуска ") + entry.path());
}

void TReminderPage::setNotifierTag(int tag)
{
    m_notifierTag = tag;
    // The caption follows the tag, "Удалить" when installed and "Установить" otherwise, and the
    // accessible name is rebuilt from the new caption.
    RzButton10->setText(tag == kInstalled ? QStringLiteral("Удалить") : QStringLiteral("Установить"));
    RzButton10->setAccessibleName(RzButton10->text() + QStringLiteral(" окно напоминания для Tray"));
}

void TReminderPage::RzComboBox1Change()
{
    // Changes made by selectHideAfter, or by the reset below, are neither stored nor saved.
    if (m_selecting)
        return;
    // Anything that is not a whole number of 0 or more is replaced by the first choice, "5"; the
    // signals raised by that reset return early, and this call goes on to store "5".
    if (!isWholeNumber(RzComboBox1->currentText())) {
        m_selecting = true;
        RzComboBox1->setCurrentIndex(0);
        RzComboBox1->setEditText(RzComboBox1->itemText(0));
        m_selecting = false;
    }
    SettingsList& settings = m_host.settings();
    // The trimmed text is stored, so " 30 " is saved as "30".
    settings.setValue(kHideAfterKey, RzComboBox1->currentText().trimmed());
    const QString path = userFile(kSettingsFile);
    QString reason;
    // Each accepted change saves the whole settings list to the user's file at once; a nonzero
    // result is reported with the reason filled in by save.
    if (settings.save(path, &reason) != 0)
        MMessageBox(2, 0, QStringLiteral("0=Не удалось сохранить настройки в файл ") + path + QStringLiteral(": ") + reason);
}

void TReminderPage::RzButton8Click()
{
    // The reminder window reads the events file, so unsaved edits are written first.
    if (!m_host.saveEventsForPreview()
        || !ProgramStarter::instance().startProgram(InstallDir::file(kReminderProgram), {})) {
        // A failed save and a failed start give the same message; with || no start is tried after
        // a failed save.
        MMessageBox(2, 0, QStringLiteral("255=Окно напоминания просмотреть не удалось"));
    }
}

void TReminderPage::RzButton9Click()
{
    // Without the package there is nothing to install; the desktop would only report the missing
    // file, so nothing is shown.
    const QString package = InstallDir::file(kGadgetPackage);
    if (!QFile::exists(package))
        return;
    // The package is passed on as a file URL built from its local path.
    UrlOpener::instance().openUrl(QUrl::fromLocalFile(package).toString());
}

void TReminderPage::RzButton10Click()
{
    // The tag, not a fresh autostart check, picks the action, so the button acts on the state last
    // read by TabSheet3Show or set here.
    const bool install = m_notifierTag == kNotInstalled;
    const QString question =
        install ? QStringLiteral("0=Установить Datelark Notifer в Tray?") : QStringLiteral("0=Удалить Datelark Notifer из Tray?");
    if (MMessageBox(1, 1, question) != 0)
        return;
    const AutostartEntry entry(kNotifierAutostartName);
    if (install) {
        const QString notifier = InstallDir::file(kNotifierProgram);
        if (!entry.install(notifier, kNotifierDisplayName)) {
            MMessageBox(2, 0, QStringLiteral("0=Не удалось записать файл автозапуска ") + entry.path());
            return;
        }
        // The tag turns only after the entry is written; the notifier is then started at once
        // rather than at the next login, and a failed start is not reported.
        setNotifierTag(kInstalled);
        ProgramStarter::instance().startProgram(notifier, {});
        return;
    }
    if (!entry.remove()) {
        MMessageBox(2, 0, QStringLiteral("0=Не удалось удалить файл автозапуска ") + entry.path());
        return;
    }
    setNotifierTag(kNotInstalled);
    // After the entry is removed and the tag turned back, running notifier processes are ended
    // too.
    endProcessesRunning(kNotifierProcessName);
}
