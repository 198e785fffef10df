// The import and export commands from the Control Center's main menu: the main window lends its
// progress panel and refreshes its lists.

#include "control_center/progress_panel.h"
#include "control_center_fixture.h"
#include "import_export_forms/calendar_group_form.h"
#include "import_export_forms/excel_import_form.h"
#include "import_export_forms/file_dialogs.h"

#include <QComboBox>
#include <QProgressBar>

using namespace datelark;
using namespace datelark::test;

namespace {

// Group 100 with three events; the third's comma is expected back as a full stop after an Excel
// round trip.
const QStringList kEvents = {
    QStringLiteral("g|100|3|Дни рождения|clRed|0|"),
    QStringLiteral("12.03.1980|100|0|Иван|ivan@example.ru|9031112233||"),
    QStringLiteral("13.03.1981|100|0|Мария|||"),
    QStringLiteral("14.03.1982|100|0|Пётр, сосед|||"),
};

class MenuTest : public ControlCenterTest {
protected:
    void TearDown() override
    {
        // Cleared before the base teardown so the canned dialog answers do not carry into the next
        // test.
        FileDialogSeam::reset();
        ControlCenterTest::TearDown();
    }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(MenuTest, ExcelExportShowsTheProgressBarWhileTheWindowsPollsRun)
{
    writeEvents(kEvents);
    TForm1& f = open();
    const QString file = dir.filePath(QStringLiteral("out.xlsx"));
    // Every file dialog answers with this path.
    FileDialogSeam::answerAlways(file);
    int barMaximum = -1;
    bool windowDisabled = false;
    QStringList texts;
    // Runs at each message box; on the first call that finds a panel it records the bar's maximum,
    // or -2 if the bar is hidden, and whether the window was disabled. -1 means nothing was
    // recorded yet.
    MessageBoxSeam::setAnswerer([&](int, int, const QString& text) {
        texts.append(text);
        if (ProgressPanel* panel = f.progressPanel(); panel && barMaximum == -1) {
            barMaximum = panel->progressBar()->isVisible() ? panel->progressBar()->maximum() : -2;
            windowDisabled = !f.isEnabled();
        }
        // The window's polls end by freeing the panel they find; the export goes on without it.
        letPollsFire();
        return 0;
    });
    f.show();
    f.MSExcelxls2->trigger();
    EXPECT_TRUE(pollsFired());
    // 3 is the number of events in kEvents.
    EXPECT_EQ(barMaximum, 3);
    EXPECT_TRUE(windowDisabled);
    EXPECT_EQ(f.progressPanel(), nullptr);
    EXPECT_TRUE(f.isEnabled());
    ASSERT_EQ(texts.size(), 2);
    // The second box carries the report, each line carrying the '0=' prefix.
    EXPECT_EQ(texts[1], QStringLiteral("0=Результаты сохранения:\n0=в файл: \"") + file + QStringLiteral("\"\n0=сохранено событий: 3."));
    EXPECT_TRUE(QFileInfo::exists(file));
}

TEST_F(MenuTest, VCardAndMindletImportsShowTheirEventsAtOnce)
{
    writeEvents(kEvents);
    TForm1& f = open();
    EXPECT_EQ(tabCaptions(), QStringList{QStringLiteral("Дни рождения")});
    answerInOrder({0, 0});
    FileDialogSeam::answerAlways(dataFile(QStringLiteral("import_export/phone_21_charset_utf8.vcf")));
    f.heBatvCard211->trigger();
    // Contacts come without a group: their tab appears.
    EXPECT_EQ(tabCaptions(), (QStringList{QStringLiteral("Дни рождения"), QStringLiteral("Без группы")}));
    EXPECT_TRUE(eventDescriptions().contains(QStringLiteral("Анна Сидорова")));

    FileDialogSeam::answerAlways(dataFile(QStringLiteral("import_export/mindlet.txt")));
    f.Mindlet1->trigger();
    EXPECT_TRUE(eventDescriptions().contains(QStringLiteral("Юбилей Маши")));
    // The first recorded file dialog was offered the installation's Data folder.
    EXPECT_EQ(FileDialogSeam::calls().first().folder, installPath(QStringLiteral("/Data")));
}

TEST_F(MenuTest, BirthdaysOfAnAddressBookArriveAsDatesAndGoOutAgain)
{
    writeEvents(kEvents);
    TForm1& f = open();
    answerInOrder({0, 0});
    FileDialogSeam::answerAlways(dataFile(QStringLiteral("import_export/birthdays.vcf")));
    f.heBatvCard211->trigger();
    ASSERT_EQ(tabCaptions(), (QStringList{QStringLiteral("Дни рождения"), QStringLiteral("Без группы")}));
    f.RzTabControl1->setCurrentIndex(1);
    EXPECT_EQ(shownEvents().first(), QStringLiteral("Старый Телефон"));
    // Column 0 holds day and month; the two empty cells belong to contacts that carried no date.
    EXPECT_EQ(column(*f.eventsModel(), 0),
              (QStringList{"01.01", "14.03", "15.08", "20.05", "01.07", "", ""}));

    // The export of the whole list writes a birthday for every dated event.
    const QString file = dir.filePath(QStringLiteral("all.vcf"));
    FileDialogSeam::answerAlways(file);
    answerInOrder({0});
    f.heBatvCard212->trigger();
    const QByteArray cards = readBytes(file);
    // Full dates are written as year, month and day, and year-less ones with a leading '--'.
    for (const char* line : {"BDAY:19800312\r\n", "BDAY:19900101\r\n", "BDAY:19850314\r\n", "BDAY:--0520\r\n", "BDAY:--0701\r\n"})
        EXPECT_TRUE(cards.contains(line)) << line;
    EXPECT_EQ(cards.count("BDAY:"), 8) << "three events of the group, five dated contacts";
}

TEST_F(MenuTest, ExcelImportFromTheMenuFillsTheCurrentTab)
{
    writeEvents(kEvents);
    TForm1& f = open();
    // A workbook of the list's own export.
    const QString file = dir.filePath(QStringLiteral("list.xlsx"));
    FileDialogSeam::answerAlways(file);
    answerInOrder({0, 0});
    f.MSExcelxls2->trigger();
    ASSERT_TRUE(QFileInfo::exists(file));

    answerInOrder({0, 0});
    // Set from the report's answerer, true when the progress panel is gone by then.
    bool panelOverDialog = false;
    // Closes any other modal and drives the Excel import form: picks items in two combo boxes,
    // emitting activated as a user's choice would, then presses the first button.
    whenModalOpens([&](QWidget* modal) {
        auto* form = qobject_cast<TExcelImportForm*>(modal);
        if (!form) {
            modal->close();
            return;
        }
        letPollsFire();
        form->RzComboBox1->setCurrentIndex(1);
        emit form->RzComboBox1->activated(1);
        form->RzComboBox3->setCurrentIndex(2);
        emit form->RzComboBox3->activated(2);
        MessageBoxSeam::setAnswerer([&](int, int, const QString&) {
            panelOverDialog = f.progressPanel() == nullptr;  // freed before the report
            return 0;
        });
        form->RzButton1->click();
    });
    f.MSExcelxls1->trigger();
    EXPECT_TRUE(panelOverDialog);
    // Ivan appears twice, since the workbook's copy is added beside the original.
    EXPECT_EQ(eventDescriptions().count(QStringLiteral("Иван")), 2);
    EXPECT_EQ(shownEvents().count(QStringLiteral("Пётр. сосед")), 1);
}

TEST_F(MenuTest, CalendarExportAndImportFromTheMenu)
{
    QStringList withUndated = kEvents;
    // An event whose date field is text, which the calendar export must skip.
    withUndated.append(QStringLiteral("5 марта|100|0|Без даты|||"));
    writeEvents(withUndated);
    TForm1& f = open();
    EXPECT_EQ(f.Calendar2->text(), QStringLiteral("Календарь (iCalendar .ics)"));
    const QString file = dir.filePath(QStringLiteral("calendar"));
    FileDialogSeam::answerAlways(file);
    answerInOrder({0});
    f.Calendar2->trigger();
    ASSERT_EQ(MessageBoxSeam::calls().size(), 1);
    EXPECT_EQ(MessageBoxSeam::calls().first().Txt,
              QStringLiteral("0=Сохранено событий: 3\n255=Пропущено событий без даты: 1"));
    EXPECT_EQ(FileDialogSeam::calls().first().filter, QStringLiteral("iCalendar files |*.ics|Все файлы |*.*"));
    ASSERT_TRUE(QFileInfo::exists(file + QStringLiteral(".ics")));

    // Import a birthday calendar into the group chosen in the dialog, the window's polls firing
    // while the dialog is open.
    FileDialogSeam::answerAlways(dataFile(QStringLiteral("import_export/birthdays_calendar.ics")));
    answerInOrder({0});
    QString offered;
    whenModalOpens([&](QWidget* modal) {
        auto* form = qobject_cast<CalendarGroupForm*>(modal);
        if (!form) {
            modal->close();
            return;
        }
        offered = form->GroupChoice->itemText(0) + u'|' + form->GroupChoice->itemText(1);
        letPollsFire();
        form->GroupChoice->setCurrentIndex(0);
        form->ReadyButton->click();
    });
    f.Calendar1->trigger();
    EXPECT_EQ(offered, QStringLiteral("Дни рождения|Без группы"));
    ASSERT_EQ(MessageBoxSeam::calls().size(), 1);
    // "Мария" is in the list already.
    EXPECT_EQ(MessageBoxSeam::calls().first().Txt,
              QStringLiteral("0=Событий импортировано: 3\n255=Пропущено событий, которые не повторяются ежегодно: 3"));
    EXPECT_TRUE(shownEvents().contains(QStringLiteral("Старый знакомый")));

    // Cancelled in the dialog: nothing imported, nothing reported.
    const std::size_t before = Events.EventsList.size();
    answerInOrder({0});
    FileDialogSeam::answerAlways(dataFile(QStringLiteral("import_export/mindlet.txt")));
    // Cancelling the group dialog must end the import before any message box appears.
    whenModalOpens([&](QWidget* modal) {
        if (auto* form = qobject_cast<CalendarGroupForm*>(modal))
            form->CancelButton->click();
        else
            modal->close();
    });
    f.Calendar1->trigger();
    // The event count is unchanged, so nothing was imported.
    EXPECT_EQ(Events.EventsList.size(), before);
    EXPECT_TRUE(MessageBoxSeam::calls().isEmpty());
}
