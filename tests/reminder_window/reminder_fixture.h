#pragma once

#include "dialogs/application_info.h"
#include "dialogs/message_box.h"
#include "look/picture_label.h"
#include "look/pictures.h"
#include "model/events.h"
#include "platform/clock.h"
#include "platform/install_dir.h"
#include "platform/text_file.h"
#include "form_seams.h"
#include "recording_seams.h"
#include "temporary_installation.h"
#include "reference_service.h"
#include "reminders/event_row.h"
#include "reminders/row_schedule_requests.h"
#include "reminder_window/reminder_form.h"
#include "service/account_state.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace datelark::test {

// A reminder window over an installation of its own: events and settings written by the test,
// the staged transport library, today pinned to 10 March 2026, the message box answered by the
// seam, and URL opening and program starts recorded.
class ReminderWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_install.ready());
        resetModel(QDate(2026, 3, 10));
        installFormSeams(opener, starter);
        writeFile(QStringLiteral("/Config/default.lan"), {QStringLiteral("appName_00=Напоминания")});
    }

    void TearDown() override
    {
        m_window.reset();
        resetFormSeams();
    }

    void writeFile(const QString& relative, const QStringList& lines)
    {
        ASSERT_TRUE(writeTextFileAtomically(m_install.file(relative), lines));
    }
    void writeEvents(const QStringList& lines) { writeFile(QStringLiteral("/Data/events.txt"), lines); }
    void writeSettings(const QStringList& lines) { writeFile(QStringLiteral("/Config/default.cfg"), lines); }
    QString installPath(const QString& relative) const { return m_install.file(relative); }

    Tf_01& open(const QStringList& arguments = {})
    {
        m_window = std::make_unique<Tf_01>(arguments);
        return *m_window;
    }

    // Waits (bounded) until the status refresh worker has delivered its outcome.
    static bool waitForRefresh(Tf_01& window)
    {
        for (int i = 0; i < 1000 && window.statusRefresh().code() == 0; ++i)
            QTest::qWait(10);
        return window.statusRefresh().code() != 0;
    }

    static bool showsPicture(const look::PictureLabel* label, const QPixmap& picture)
    {
        return label && label->pixmap().toImage() == picture.toImage();
    }

    RecordingUrlOpener opener;
    RecordingStarter starter;

private:
    TemporaryInstallation m_install;
    std::unique_ptr<Tf_01> m_window;
};

}  // namespace datelark::test
