// The gadget form offscreen: where it finds the installation, its rows and labels, its status
// strip and hints, its actions and its rebuild.

#include "gadget_fixture.h"

#include "dialogs/application_info.h"
#include "look/panel.h"
#include "reminders/description_label.h"
#include "reminders/event_row_list.h"

#include <QLabel>
#include <QScrollArea>

using namespace datelark;
using namespace datelark::test;

namespace {

// The not-set-up and nothing-scheduled hints. Tests compare status-picture tooltips and the status
// strip text with them.
const QString kNotSetUpHint = QStringLiteral("СМС оповещение не настроено. Настроить?");
const QString kNoneHint = QStringLiteral("СМС не запланировано. Запланировать?");

// The date label sits on a look::Panel whose colour is the row's days-left colour. The static_cast
// relies on that parent type.
QColor labelBackground(const EventRow* row)
{
    return static_cast<const look::Panel*>(row->dateLabel()->parentWidget())->color();
}

}  // namespace

TEST_F(GadgetTest, FormHasItsComponentsSizeAndTimers)
{
    TDLK_Gadget& gadget = open();
    // The form keeps the fixed 280 by 225 size that the host's manifest also declares.
    EXPECT_EQ(gadget.size(), QSize(280, 225));
    EXPECT_EQ(gadget.windowTitle(), QStringLiteral(" Актуальные события"));
    EXPECT_EQ(gadget.version(), QStringLiteral("3.2016.1201.1"));
    EXPECT_EQ(gadget.RzPanel1->width(), 25);
    EXPECT_EQ(gadget.img1->toolTip(), QStringLiteral("Вызвать Control Center"));
    EXPECT_EQ(gadget.RzPanel3->height(), 21);
    // tmr1 ticks every second and tmr2 every 300000 ms, that is five minutes. Both run from the
    // moment the form is shown.
    EXPECT_EQ(gadget.tmr1->interval(), 1000);
    EXPECT_TRUE(gadget.tmr1->isActive());
    EXPECT_EQ(gadget.tmr2->interval(), 300000);
    EXPECT_TRUE(gadget.tmr2->isActive());
    // Every component must also be findable by its object name, because code that looks them up by
    // name depends on it.
    for (const char* name : {"RzPanel1", "img1", "ScrollBox1", "RzPanel3", "tmr1", "tmr2"})
        EXPECT_NE(gadget.findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;
}

TEST_F(GadgetTest, RowsShowTheActualEventsWithLabelsColouredByDaysLeft)
{
    // With today pinned to 10 March, the events fall 5, 2, 0 and 8 days ahead. Only the three that
    // are 5 days away or less become rows.
    writeEvents({
        QStringLiteral("g|1|7|Дни рождения|clRed|0|"),
        QStringLiteral("15.03.1980|1|0|Пять дней|||"),
        QStringLiteral("12.03.1980|1|0|Два дня|||"),
        QStringLiteral("10.03.1980|1|0|Сегодня|||"),
        QStringLiteral("18.03.1980|1|0|Восемь дней|||"),
    });
    TDLK_Gadget& gadget = open();
    const QList<EventRow*> rows = gadget.rows();
    // The rows come out ordered by days left (10, 12, 15 March), not in file order (15, 12, 10).
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(gadget.emptyPanel(), nullptr);

    const struct {
        const char* text;
        QRgb colour;  // 0x00BBGGRR on the other side
        const char* description;
    } expected[] = {
        {"10.03 (+0) ", qRgb(0xFF, 0xD7, 0xD7), "Сегодня"},
        {"12.03 (+2) ", qRgb(0xFF, 0xFF, 0x80), "Два дня"},
        {"15.03 (+5) ", qRgb(0xC0, 0xDC, 0xC0), "Пять дней"},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Tags number the rows from 0 in display order.
        EXPECT_EQ(rows[i]->tag(), i);
        EXPECT_EQ(rows[i]->dateLabel()->text(), QString::fromUtf8(expected[i].text));
        EXPECT_EQ(labelBackground(rows[i]).rgb(), expected[i].colour);
        EXPECT_EQ(rows[i]->description()->text(), QString::fromUtf8(expected[i].description));
        // The description in the colour of its group.
        EXPECT_EQ(rows[i]->description()->palette().color(QPalette::WindowText), QColor(Qt::red));
        EXPECT_EQ(rows[i]->width(), gadget.rowList()->width());
        // A short description gives a 50-pixel row.
        EXPECT_EQ(rows[i]->height(), 50);
        EXPECT_EQ(rows[i]->statusPicture()->toolTip(), kNotSetUpHint);
    }
    EXPECT_LT(rows[0]->y(), rows[1]->y());
}

// A description of 61 characters raises its row to 66 pixels, while 60 characters keep it at 50.
TEST_F(GadgetTest, ALongDescriptionMakesItsRowTaller)
{
    writeEvents({
        QStringLiteral("g|1|7|Дни рождения|clBlue|0|"),
        QStringLiteral("10.03.1980|1|0|") + QString(61, u'д') + QStringLiteral("|||"),
        QStringLiteral("11.03.1980|1|0|") + QString(60, u'д') + QStringLiteral("|||"),
    });
    TDLK_Gadget& gadget = open();
    const QList<EventRow*> rows = gadget.rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->height(), 66);
    EXPECT_EQ(rows[1]->height(), 50);
    // Rows are stacked, so the next row starts no higher than the taller row's bottom edge.
    EXPECT_GE(rows[1]->y(), rows[0]->y() + 66);
}

// Three ways to an empty list, run one after another on one fixture: the registry key deleted, the
// events file removed, or the only event 15 days off (25 March). Each case ends by registering the
// folder again, so the next case starts with the key present.
TEST_F(GadgetTest, NoRegistryValueNoFileOrAnEmptyListShowNoActualEvents)
{
    const struct {
        const char* name;
        bool unregister;
        bool file;
    } cases[] = {{"no registry value", true, true}, {"no events file", false, false}, {"none due", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.file)
            writeEvents({QStringLiteral("g|1|7|Дни рождения|clRed|0|"), QStringLiteral("10.03.1980|1|0|Сегодня|||")});
        else
            QFile::remove(installPath(QStringLiteral("/Data/events.txt")));
        if (c.unregister) {
            ASSERT_TRUE(Registry::deleteKeyTree(installationKey()));
        }
        // "none due" first writes the same file as the other cases, then overwrites it with an
        // event outside the shown range.
        if (std::string(c.name) == "none due")
            writeEvents({QStringLiteral("g|1|7|Дни рождения|clRed|0|"), QStringLiteral("25.03.1980|1|0|Позже|||")});

        TDLK_Gadget& gadget = open();
        EXPECT_TRUE(gadget.rows().isEmpty());
        QWidget* empty = gadget.emptyPanel();
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(empty->findChild<QLabel*>()->text(), QStringLiteral("Нет актуальных событий"));
        EXPECT_EQ(empty->height(), 50);
        EXPECT_TRUE(empty->findChild<QLabel*>()->font().bold());
        EXPECT_EQ(gadget.statusText(), QString());

        // The status poll still ends, at the latest at its 60th tick.
        for (int tick = 0; tick < 60 && gadget.tmr1->isActive(); ++tick)
            gadget.tmr1Timer();
        EXPECT_FALSE(gadget.tmr1->isActive());
        // Without an installation there is no Control Center to start.
        starter.programs.clear();
        gadget.img1->press();
        // A program is started only while the registry names an installation. So for "no registry
        // value" nothing is recorded, and for the other two cases DLK_CC is recorded.
        EXPECT_EQ(starter.programs.isEmpty(), c.unregister);
        ASSERT_TRUE(registerInstallationFolder(installPath({})));
    }
    // The registry key was only read, never created, while it was missing.
    EXPECT_TRUE(Registry::keyExists(installationKey()));
}

TEST_F(GadgetTest, APhoneBeginningWith8IsNotSetUpForSms)
{
    writeEvents({
        QStringLiteral("g|1|7|Дни рождения|clRed|0|"),
        QStringLiteral("10.03.1980|1|0|Иван|ivan@mail.ru|9021234567|В очереди|"),
        QStringLiteral("12.03.1980|1|0|Мария||||"),
    });
    const struct {
        const char* phone;
        bool setUp;
    } cases[] = {{"8021234567", false}, {"", false}, {"9021234567", true}};
    // The phone is set after open(), and UpdateStatusesInWindow judges the same two rows again
    // under it. A phone starting with 8, or an empty one, counts as not set up.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phone);
        starter.programs.clear();
        TDLK_Gadget& gadget = open();
        accountState().confirmedPhone = QString::fromLatin1(c.phone);
        gadget.UpdateStatusesInWindow(gadget.ScrollBox1);
        const QList<EventRow*> rows = gadget.rows();
        ASSERT_EQ(rows.size(), 2);
        if (c.setUp) {
            // With a usable phone, the row without a schedule offers to schedule one.
            EXPECT_EQ(rows[1]->statusPicture()->toolTip(), kNoneHint);
            continue;
        }
        for (EventRow* row : rows)
            EXPECT_EQ(row->statusPicture()->toolTip(), kNotSetUpHint);
        // A status picture then leads to the Control Center, to set SMS up.
        gadget.ScheduleSMSImageClick(rows[1]->statusPicture());
        EXPECT_EQ(starter.programs, QStringList{installPath(QStringLiteral("/DLK_CC"))});
        EXPECT_TRUE(ActualEvents.EventsList[1]->SID.isEmpty());
    }
}

TEST_F(GadgetTest, PicturesStartTheControlCenterTheSendSmsDialogAndTheMailProgram)
{
    // The mail subject below is taken from this application name. reset() at the end keeps the
    // name from reaching other tests.
    ApplicationInfo::set(QStringLiteral("Datelark Gadget"), QStringLiteral("3.2016.1201.1"));
    writeEvents({
        QStringLiteral("g|1|7|Дни рождения|clRed|0|"),
        QStringLiteral("10.03.1980|1|0|Иван|ivan@mail.ru|9021234567||"),
        QStringLiteral("12.03.1980|1|0|Мария||  ||"),
    });
    TDLK_Gadget& gadget = open();
    const QList<EventRow*> rows = gadget.rows();
    ASSERT_EQ(rows.size(), 2);

    gadget.img1->press();
    EXPECT_EQ(starter.programs.last(), installPath(QStringLiteral("/DLK_CC")));
    EXPECT_TRUE(starter.lastArguments.isEmpty());

    // Ivan's SMS picture starts DLK with his phone as its only argument.
    rows[0]->smsPicture()->press();
    EXPECT_EQ(starter.programs.last(), installPath(QStringLiteral("/DLK")));
    EXPECT_EQ(starter.lastArguments, QStringList{QStringLiteral("9021234567")});
    rows[1]->smsPicture()->press();
    // Maria's phone field holds only spaces, which counts as no phone and is passed as "0".
    EXPECT_EQ(starter.lastArguments, QStringList{QStringLiteral("0")});

    rows[0]->emailPicture()->press();
    // The address comes from the event's mail field, and the subject from the application name set
    // above.
    EXPECT_EQ(opener.urls, QStringList{QStringLiteral("mailto:ivan@mail.ru?subject=Datelark Gadget")});
    ApplicationInfo::reset();
}

TEST_F(GadgetTest, StatusStripShowsPictureHintsAndClearsOverRows)
{
    writeEvents({QStringLiteral("g|1|7|Дни рождения|clRed|0|"), QStringLiteral("10.03.1980|1|0|Иван|||")});
    TDLK_Gadget& gadget = open();
    EventRow* row = gadget.rows().value(0);
    ASSERT_NE(row, nullptr);

    gadget.ImageMouseMove(row->emailPicture());
    EXPECT_EQ(gadget.statusText(), QStringLiteral("Отправить письмо адресату"));
    EXPECT_FALSE(gadget.RzPanel3->isHidden());
    gadget.ImageMouseMove(row->groupPicture());
    EXPECT_EQ(gadget.statusText(), QStringLiteral("Группа: Дни рождения"));
    // Moving over the description and then over the panel clears the hint, so the strip never
    // shows a stale hint over plain row area.
    QTest::mouseMove(row->description());
    gadget.PanelMouseMove();
    EXPECT_EQ(gadget.statusText(), QString());

    // A hint wider than the strip ends in "…" there; the strip's name keeps all of it.
    gadget.ImageMouseMove(row->statusPicture());
    EXPECT_EQ(gadget.statusText(), kNotSetUpHint);
    EXPECT_TRUE(gadget.RzPanel3Text->text().endsWith(u'…')) << gadget.RzPanel3Text->text().toStdString();
    EXPECT_EQ(gadget.RzPanel3Text->accessibleName(), kNotSetUpHint);

    // The row's own signal reaches the strip too.
    Q_EMIT row->pictureEntered(row->smsPicture());
    EXPECT_EQ(gadget.statusText(), QStringLiteral("Отправить СМС адресату"));
    Q_EMIT row->mouseMoved();
    EXPECT_EQ(gadget.statusText(), QString());
}

TEST_F(GadgetTest, RebuildReadsTheEventsFileAgain)
{
    writeEvents({QStringLiteral("g|1|7|Дни рождения|clRed|0|"), QStringLiteral("10.03.1980|1|0|Иван|||")});
    TDLK_Gadget& gadget = open();
    ASSERT_EQ(gadget.rows().size(), 1);
    // The first poll is run out first, so the active tmr1 checked below shows that the rebuild
    // restarted it.
    for (int tick = 0; tick < 60 && gadget.tmr1->isActive(); ++tick)
        gadget.tmr1Timer();

    writeEvents({
        QStringLiteral("g|1|7|Дни рождения|clRed|0|"),
        QStringLiteral("10.03.1980|1|0|Иван|||"),
        QStringLiteral("11.03.1980|1|0|Новое событие|||"),
    });
    // tmr2Timer rebuilds the rows from the file as it now stands, two events instead of one.
    gadget.tmr2Timer();
    ASSERT_EQ(gadget.rows().size(), 2);
    EXPECT_EQ(gadget.rows()[1]->description()->text(), QStringLiteral("Новое событие"));
    EXPECT_TRUE(gadget.ScrollBox1->isVisible());
    // A new refresh and a new poll with every build.
    EXPECT_TRUE(gadget.tmr1->isActive());
    // The restarted poll counts its ticks from 0 again.
    EXPECT_EQ(gadget.statusPoll().ticks(), 0);
}

TEST_F(GadgetTest, AnUnreadableEventsFileGivesAnEmptyList)
{
    // A folder where the file should be cannot be read.
    ASSERT_TRUE(QDir().mkpath(installPath(QStringLiteral("/Data/events.txt"))));
    TDLK_Gadget& gadget = open();
    EXPECT_TRUE(gadget.rows().isEmpty());
    EXPECT_NE(gadget.emptyPanel(), nullptr);
}
