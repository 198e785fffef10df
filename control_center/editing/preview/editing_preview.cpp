// cc_editing_preview: the Control Center's event and group dialogs over an installation's events
// file, for screenshots and for trying them out before the main window opens them.
//   cc_editing_preview INSTALLDIR event-add|event-edit|group-add|group-edit

#include "cc_editing/editing_host.h"
#include "cc_editing/event_form.h"
#include "cc_editing/group_form.h"
#include "dialogs/application_info.h"
#include "dialogs/msg_box_form.h"
#include "look/balloon_hints.h"
#include "model/events.h"
#include "platform/install_dir.h"
#include "service/account_state.h"
#include "service/background_request.h"
#include "settings/install_paths.h"

#include <QApplication>
#include <QTextStream>

#include <memory>

namespace {

// The main window's part, as far as a dialog on its own needs one: the first group tab.
class PreviewHost final : public datelark::cc::EditingHost {
public:
    QWidget* dialogParent() override { return nullptr; }
    int currentGroupTabPosition() const override { return Groups.GroupsList.empty() ? -1 : 0; }
    void showGroups() override {}
    void appendGroupTab(const TReminderGroup&) override {}
    void setGroupTab(int, const TReminderGroup&) override {}
    QString editMode() const override { return m_mode; }
    void setEditMode(const QString& mode) override { m_mode = mode; }

private:
    QString m_mode = QStringLiteral("a");
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const QStringList kinds{QStringLiteral("event-add"), QStringLiteral("event-edit"), QStringLiteral("group-add"),
                            QStringLiteral("group-edit")};
    if (arguments.size() != 3 || !kinds.contains(arguments[2])) {
        QTextStream(stderr) << "usage: cc_editing_preview INSTALLDIR " << kinds.join(u'|') << '\n';
        return 2;
    }
    datelark::look::installBalloonHints();
    datelark::ApplicationInfo::set(QStringLiteral("Datelark Control Center"), datelark::kControlCenterVersion);
    datelark::InstallDir::set(arguments[1]);
    Events.LoadEventsAndGroups(datelark::InstallDir::file(datelark::kEventsFile));

    const QString kind = arguments[2];
    PreviewHost host;
    host.setEditMode(kind.endsWith(QStringLiteral("-edit")) ? QStringLiteral("e") : QStringLiteral("a"));
    std::unique_ptr<QDialog> dialog;
    if (kind.startsWith(QStringLiteral("event"))) {
        TReminderEventPtr event;
        if (kind == QStringLiteral("event-edit")) {
            // The first event with contacts, or the first event.
            for (const TReminderEventPtr& candidate : Events.EventsList) {
                if (!event || (event->Phone.isEmpty() && !candidate->Phone.isEmpty()))
                    event = candidate;
            }
        }
        auto* form = new TForm2(host, event);
        dialog.reset(form);
        if (event)
            form->Image2Click();  // the contact rows shown
    } else {
        dialog.reset(new TGroupAForm(host, kind == QStringLiteral("group-edit") && !Groups.GroupsList.empty()
                                               ? Groups.GroupsList.front()
                                               : nullptr));
    }
    TMsgBoxForm::createShared(dialog.get());
    QObject::connect(dialog.get(), &QDialog::finished, &app, &QApplication::quit);
    dialog->show();
    return datelark::finishProgram(app.exec());
}
