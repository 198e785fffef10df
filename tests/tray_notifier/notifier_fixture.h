#pragma once

#include "dialogs/application_info.h"
#include "dialogs/message_box.h"
#include "look/picture_label.h"
#include "look/pictures.h"
#include "model/events.h"
#include "platform/clock.h"
#include "platform/text_file.h"
#include "form_seams.h"
#include "recording_seams.h"
#include "reference_service.h"
#include "reminders/event_row.h"
#include "reminders/row_schedule_requests.h"
#include "service/account_state.h"
#include "temporary_installation.h"
#include "test_support.h"
#include "tray_notifier/desktop_notice.h"
#include "tray_notifier/notifier_form.h"
#include "tray_notifier/slide.h"
#include "tray_notifier/tray_icon.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace datelark::test {

// Slides without pauses: records the window's top before every step, and runs an optional
// action there (as the real pacer processes the window's events there).
class RecordingPacer final : public SlidePacer {
public:
    void pause() override
    {
        if (window)
            tops.append(window->y());
        if (onPause)
            onPause();
    }
    QWidget* window = nullptr;
    QList<int> tops;
    std::function<void()> onPause;
};

// A notifier over an installation of its own: events written by the test, the staged transport
// library, today pinned to 10 March 2026, a notification area, a work area of 1280 by 770 (a
// 30-pixel task bar below), slides without pauses, the message box answered by the seam, URL
// opening and program starts recorded. Requests go to a loopback port where nothing listens
// unless a test starts the reference service.
class NotifierTest : public ::testing::Test {
protected:
    static inline const QRect kWorkArea{0, 0, 1280, 770};

    void SetUp() override
    {
        ASSERT_TRUE(m_install.ready());
        resetModel(QDate(2026, 3, 10));
        installFormSeams(opener, starter);
        SlidePacer::setInstance(&pacer);
        NotificationArea::force(true);
        // The desktop of the machine that runs the tests gets no notification from them.
        DesktopNotice::setBusForTesting(QDBusConnection(QStringLiteral("no bus")));
        TForm2::setTrayWait(0);
        m_nowhere = std::make_unique<UnreachableService>();
    }

    void TearDown() override
    {
        m_form.reset();
        m_nowhere.reset();
        resetFormSeams();
        SlidePacer::setInstance(nullptr);
        NotificationArea::force(std::nullopt);
        DesktopNotice::setBusForTesting(std::nullopt);
        TForm2::setTrayWait(-1);
    }

    void writeEvents(const QStringList& lines)
    {
        ASSERT_TRUE(writeTextFileAtomically(m_install.file(QStringLiteral("/Data/events.txt")), lines));
    }
    QString installPath(const QString& relative) const { return m_install.file(relative); }

    TForm2& open()
    {
        m_form.reset();
        m_form = std::make_unique<TForm2>();
        m_form->setWorkArea(kWorkArea);
        pacer.window = m_form.get();
        pacer.tops.clear();
        return *m_form;
    }

    // Waits (bounded) until the status refresh worker has delivered its outcome; the form's own
    // timers do not fire meanwhile, so the test decides when the poll looks.
    static bool waitForRefresh(TForm2& form)
    {
        return eventually([&form] { return form.statusRefresh().code() != 0; });
    }

    static bool showsPicture(const look::PictureLabel* label, const QPixmap& picture)
    {
        return label && label->pixmap().toImage() == picture.toImage();
    }

    RecordingUrlOpener opener;
    RecordingStarter starter;
    RecordingPacer pacer;

private:
    TemporaryInstallation m_install;
    std::unique_ptr<UnreachableService> m_nowhere;
    std::unique_ptr<TForm2> m_form;
};

}  // namespace datelark::test
