// Saving the events file and the settings: at closing, before the preview, and the read-only
// session of an events file that could not be read.

#include "control_center/control_center_form.h"

#include "dialogs/events_saving.h"
#include "dialogs/message_box.h"
#include "import_export_forms/file_dialogs.h"
#include "look/flat_button.h"
#include "look/group_box.h"
#include "model/events.h"
#include "model/events_file.h"
#include "model/events_file_sync.h"
#include "platform/atomic_save.h"
#include "platform/install_dir.h"
#include "settings/install_paths.h"
#include "settings/user_files.h"
#include "sms/sms_page.h"

#include <QAction>
#include <QMenu>

using namespace datelark;

void TForm1::setEventsReadOnly(const QString& reason)
{
    m_eventsReadOnlyReason = reason;
    const QString hint = QStringLiteral("Файл событий открыт только для чтения: ") + reason;
    for (QAction* action : {AddEventMenuItem, AddGroupMenuItem, ImportMenu->menuAction()}) {
        action->setEnabled(false);
        action->setToolTip(hint);
    }
    for (look::FlatButton* button : {RzButton1, RzButton4}) {
        button->setEnabled(false);
        button->setToolTip(hint);
    }
    // Scheduling writes the identifiers of the reminders into the file, which cannot be saved.
    SmsTab->RzGroupBox4->setEnabled(false);
    SmsTab->RzGroupBox4->setToolTip(hint);
}

bool TForm1::refuseEditing()
{
    if (m_eventsReadOnlyReason.isEmpty())
        return false;
    MMessageBox(2, 0, unreadableEventsFileMessage(userFile(kEventsFile), m_eventsReadOnlyReason));
    return true;
}

void TForm1::showMergedLists()
{
    if (!lastEventsSave().merged)
        return;
    RebuildGroupTabs(currentGroup());
    ShowGroupsList();
    updatePageButtons();
}

bool TForm1::saveEventsForPreview()
{
    // What could not be read stays as it is; the preview shows the file as it is.
    if (!m_eventsReadOnlyReason.isEmpty())
        return true;
    const bool saved = saveEventsTellingMerge(userFile(kEventsFile));
    showMergedLists();
    return saved;
}

bool TForm1::SaveOnClose()
{
    const QString settingsPath = userFile(kSettingsFile);
    QString reason;
    // A settings file that could not be read is left as it is, as the events file is.
    if (m_settings.unreadableReason().isEmpty() && m_settings.save(settingsPath, &reason) != 0)
        MMessageBox(2, 0, QStringLiteral("255=Не удалось сохранить настройки в ") + settingsPath + QStringLiteral(": ") + reason);

    if (!m_eventsReadOnlyReason.isEmpty())
        return true;
    const QString path = userFile(kEventsFile);
    while (!saveEventsTellingMerge(path)) {
        const int answer = MMessageBox(1, 1, unsavedEventsMessage(path, lastEventsSave().reason)
                                                 + QStringLiteral("\n0=Повторить попытку?"));
        if (answer != 0)
            return saveEventsElsewhere();
    }
    showMergedLists();
    return true;
}

bool TForm1::saveEventsElsewhere()
{
    // The last chance before the edits are dropped.
    if (MMessageBox(1, 1, QStringLiteral("0=Сохранить события в другой файл?")) != 0)
        return false;
    for (;;) {
        const QString file = chooseSaveFile(this, QStringLiteral("Сохранить события"),
                                            QStringLiteral("Файлы событий |*.txt|Все файлы |*.*"),
                                            userFilesFolder());
        if (file.isEmpty())
            return false;
        QString reason;
        if (writeBytesAtomically(file, eventsFileBytes(), &reason))
            return true;
        MMessageBox(2, 0, unsavedEventsMessage(file, reason));
    }
}
