#pragma once

#include "control_center/control_center_form.h"
#include "control_center/group_tab_bar.h"
#include "control_center/navigation_entry.h"
#include "control_center/report_list_model.h"
#include "control_center/report_view.h"
#include "control_center/start_form.h"
#include "dialogs/application_info.h"
#include "dialogs/message_box.h"
#include "dialogs/msg_box_form.h"
#include "look/flat_button.h"
#include "model/events.h"
#include "modal_driver.h"
#include "platform/text_file.h"
#include "reference_service.h"
#include "service/account_state.h"
#include "temporary_installation.h"
#include "test_support.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace datelark::test {

// Events-file lines of the groups "Дни рождения" (id 100) and "Работа" (id 200), then the events.
inline QStringList twoGroupsWith(const QStringList& eventLines)
{
    return QStringList{QStringLiteral("g|100|3|Дни рождения|clRed|0|"), QStringLiteral("g|200|5|Работа|clBlue|4|")}
           + eventLines;
}

// The Control Center over an installation of its own: events, settings and texts written by the
// test, requests sent to a loopback port where nothing listens (unless a test starts the reference
// service), today pinned to 10 March 2026. open() runs the start form's loading step as its timer
// would.
class ControlCenterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_install.ready());
        resetModel(QDate(2026, 3, 10));
        accountState() = AccountState{};
        ApplicationInfo::set(QStringLiteral("Datelark Control Center"), kControlCenterVersion);
        PlainMessageSeam::record();
        writeFile(QStringLiteral("/Config/default.lan"),
                  {QStringLiteral("appName_01=Datelark Control Center"), QStringLiteral("msg02=Не удалось загрузить список событий"),
                   QStringLiteral("msg03=Удалить отмеченные события?"),
                   QStringLiteral("msg10=Удалить отмеченные группы?")});
    }

    void TearDown() override
    {
        m_start.reset();
        m_form.reset();
        MessageBoxSeam::reset();
        PlainMessageSeam::reset();
        ApplicationInfo::reset();
        accountState() = AccountState{};
    }

    void writeFile(const QString& relative, const QStringList& lines)
    {
        ASSERT_TRUE(writeTextFileAtomically(m_install.file(relative), lines));
    }
    void writeEvents(const QStringList& lines) { writeFile(QStringLiteral("/Data/events.txt"), lines); }
    QStringList readFile(const QString& relative) const { return readTextFile(m_install.file(relative)).lines; }
    QString installPath(const QString& relative) const { return m_install.file(relative); }

    // Both forms, as the program creates them, before the start form's loading step.
    TStartForm& create()
    {
        m_form = std::make_unique<TForm1>();
        m_start = std::make_unique<TStartForm>(*m_form);
        return *m_start;
    }
    TForm1& open()
    {
        create().Timer3Timer();
        return *m_form;
    }
    TForm1& form() { return *m_form; }
    TStartForm& startForm() { return *m_start; }

    // The texts of one column of a list, top to bottom.
    static QStringList column(const ReportListModel& model, int c)
    {
        QStringList texts;
        for (int r = 0; r < model.rowCount(); ++r)
            texts.append(model.data(model.index(r, c), Qt::DisplayRole).toString());
        return texts;
    }
    QStringList shownEvents() const { return column(*m_form->eventsModel(), 2); }
    QStringList shownGroups() const { return column(*m_form->groupsModel(), 0); }
    QStringList tabCaptions() const
    {
        QStringList captions;
        for (int i = 0; i < m_form->RzTabControl1->count(); ++i)
            captions.append(m_form->RzTabControl1->tabText(i));
        return captions;
    }
    QStringList eventDescriptions() const
    {
        QStringList texts;
        for (const auto& e : Events.EventsList)
            texts.append(e->EventDescription);
        return texts;
    }

    // Lets the main window's 100 ms polls fire: a fresh account query is started and the loop
    // spun until its poll has ticked (the request fails at once on the unreachable port).
    void letPollsFire()
    {
        m_form->StartAccountQuery();
        QTest::qWait(250);
        m_pollsFired = m_pollsFired || !m_form->Timer8->isActive();
    }
    bool pollsFired() const { return m_pollsFired; }

    // Every question answered through the seam in order (0 the first button, 1 the second), each
    // after the window's polls have fired inside the question.
    void answerInOrder(QList<int> answers)
    {
        auto queue = std::make_shared<QList<int>>(std::move(answers));
        MessageBoxSeam::setAnswerer([this, queue](int, int, const QString&) {
            letPollsFire();
            return queue->isEmpty() ? 1 : queue->takeFirst();
        });
    }

    // The next question answered in the real message box, after the polls fired inside its loop.
    void answerRealBox(int button, QString* text = nullptr)
    {
        MessageBoxSeam::reset();
        whenModalOpens([this, button, text](QWidget* modal) {
            auto* box = qobject_cast<TMsgBoxForm*>(modal);
            if (!box) {
                modal->close();
                return;
            }
            if (text) {
                QStringList lines;
                for (QLabel* l : box->paragraphLabels())
                    lines.append(l->text().remove(QChar(0x200B)));  // as read: without the path's break chances
                *text = lines.join(u'\n');
            }
            letPollsFire();
            (button == 0 ? box->RzButton1 : box->RzButton2)->click();
        });
    }

    // The next questions answered in real message boxes one after the other, each after the
    // polls fired inside its loop; their texts are appended to texts.
    void answerRealBoxes(QList<int> buttons, QStringList* texts)
    {
        MessageBoxSeam::reset();
        if (buttons.isEmpty())
            return;
        const int button = buttons.takeFirst();
        whenModalOpens([this, button, buttons, texts](QWidget* modal) {
            auto* box = qobject_cast<TMsgBoxForm*>(modal);
            if (!box) {
                modal->close();
                return;
            }
            QStringList lines;
            for (QLabel* l : box->paragraphLabels())
                lines.append(l->text().remove(QChar(0x200B)));  // as read: without the path's break chances
            texts->append(lines.join(u'\n'));
            letPollsFire();
            (button == 0 ? box->RzButton1 : box->RzButton2)->click();
            answerRealBoxes(buttons, texts);
        });
    }

private:
    UnreachableService m_unreachable;
    TemporaryInstallation m_install;
    std::unique_ptr<TForm1> m_form;
    std::unique_ptr<TStartForm> m_start;
    bool m_pollsFired = false;
};

}  // namespace datelark::test
