/*
 * Drives the import and export dialogs and commands through a recording host and through seams for
 * message boxes and file dialogs, then checks what the user would see and what lands in the global
 * event and group lists. Each FormsTest starts from a reset model with two groups and a freshly
 * written two-sheet workbook. TearDown clears the seams and releases any spreadsheet connection a
 * test left open. Dialog tests build the form, load the workbook into ExcelDoc, then show it.
 * Command tests script their modal windows with whenModalOpens and with canned answers, and read
 * the records back through messages() and FileDialogSeam::calls().
 */
#include "dialogs/application_info.h"
#include "dialogs/message_box.h"
#include "dialogs/msg_box_form.h"
#include "import_export/excel_import.h"
#include "import_export_forms/excel_import_form.h"
#include "import_export_forms/file_dialogs.h"
#include "import_export_forms/import_export_commands.h"
#include "import_export_forms/import_export_host.h"
#include "look/flat_button.h"
#include "made_workbook.h"
#include "modal_driver.h"
#include "temporary_installation.h"
#include "test_events.h"
#include "test_support.h"

#include <QAccessible>
#include <QSet>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

using namespace datelark;
using datelark::test::whenModalOpens;

namespace {

// The main window's part: records what the commands asked of it.
class RecordingHost final : public ImportExportHost {
public:
    // Progress and refresh calls land in the public fields below, so tests can assert on them
    // after a command returns.
    QWidget* mainWindow() override { return &window; }
    // Records one line per call as caption, " / " and total; an export of 10 events yields
    // "Экспортирование данных / 10". The form is remembered and disabled until hideProgress runs.
    void showProgress(QWidget* form, const QString& caption, int total) override
    {
        shown.append(caption + QStringLiteral(" / ") + QString::number(total));
        progressForm = form;
        form->setEnabled(false);
    }
    // Only the latest caption and position are kept, so tests see the final step, such as position
    // 9 after ten exported events.
    void updateProgress(const QString& caption, int position) override
    {
        lastCaption = caption;
        lastPosition = position;
    }
    // Re-enables the form that showProgress disabled, if there is one, and counts calls so a test
    // can check that progress was closed exactly once.
    void hideProgress() override
    {
        if (progressForm)
            progressForm->setEnabled(true);
        ++hidden;
    }
    // Counted so tests can tell whether a command asked the main window to reload its lists.
    void refreshLists() override { ++refreshed; }

    QWidget window;
    QStringList shown;
    // Null until showProgress runs; hideProgress then skips the re-enable.
    QWidget* progressForm = nullptr;
    QString lastCaption;
    // -1 marks that updateProgress was never called.
    int lastPosition = -1;
    int hidden = 0;
    int refreshed = 0;
};


// Appends to the global Groups list. Call order sets the order of RzImageComboBox1's items, so
// index 1 picks the second group added.
void addGroup(const QString& id, const QString& name, int image)
{
    auto group = std::make_shared<TReminderGroup>();
    group->GroupId = id;
    group->GroupName = name;
    group->ImageIndex = image;
    Groups.GroupsList.push_back(group);
}

// QComboBox::setCurrentIndex does not emit activated, which Qt fires only on a user choice. The
// signal is emitted by hand so the form reacts as it would to a click.
void choose(QComboBox* box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// Item texts in display order, so a combo's whole list can be compared at once.
QStringList items(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out.append(box->itemText(i));
    return out;
}

// Flattens each recorded call into its two numeric fields and its text, joined by '|'. The text
// part is compared exactly as recorded, for example "0|0|0=Количество загруженных событий: 4".
QStringList messages()
{
    QStringList out;
    for (const MessageBoxCall& call : MessageBoxSeam::calls())
        out.append(QString::number(call.T) + u'|' + QString::number(call.BT) + u'|' + call.Txt);
    return out;
}

class FormsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal assertion in SetUp keeps the test body from running when the temporary
        // installation is not ready.
        ASSERT_TRUE(install.ready());
        test::resetModel();
        // RzLabel1 is expected to contain this version string, and the product name prefixes the
        // file-dialog titles checked below.
        ApplicationInfo::set(QStringLiteral("Datelark Control Center"), QStringLiteral("3.2016.1201.3"));
        // Every message box answers with button 0 unless a test says otherwise. The import command
        // goes on after that answer and stops after 1.
        MessageBoxSeam::answerAlways(0);
        addGroup(QStringLiteral("11"), QStringLiteral("Дни рождения"), 1);
        addGroup(QStringLiteral("22"), QStringLiteral("Работа"), 2);
        workbook = dir.filePath(QStringLiteral("people.xlsx"));
        test::MadeWorkbook book(workbook);
        // Two sheets give the two preview tabs, and their names become the tab texts.
        lxw_worksheet* first = book.addSheet(QStringLiteral("Люди"));
        lxw_worksheet* second = book.addSheet(QStringLiteral("Заметки"));
        lxw_format* date = book.numberFormat(QStringLiteral("dd.mm.yyyy"));
        // Row 1 of the first sheet is a header without a date; the import later reports it as a
        // skipped row.
        book.text(first, 1, 1, QStringLiteral("Дата"));
        book.text(first, 1, 2, QStringLiteral("Кто"));
        book.text(first, 1, 3, QStringLiteral("Почта"));
        for (int r = 2; r <= 6; ++r) {
            // Dates are stored as spreadsheet serials, counted in days from 30 December 1899, with
            // a date format. For example, r = 2 stores 29222, which the preview shows as
            // 02.01.1980, so rows 2 to 6 hold dates from 1980-01-02 to 1980-01-06.
            book.number(first, r, 1, double(QDate(1899, 12, 30).daysTo(QDate(1980, 1, r))), date);
            book.text(first, r, 2, QStringLiteral("Человек %1").arg(r));
            book.text(first, r, 3, QStringLiteral("p%1@example.ru").arg(r));
        }
        // Only column 4 of the second sheet is filled, so the offered list gains "Лист: 2 Столбец
        // (колонка): 4" and nothing for that sheet's empty columns 1 to 3.
        book.text(second, 1, 4, QStringLiteral("заметка"));
        // close() writes the file; if it fails, every dialog test would read a missing workbook.
        ASSERT_TRUE(book.close());
    }
    // Resets the seams and the application info so canned answers and records do not leak into the
    // next test.
    void TearDown() override
    {
        MessageBoxSeam::reset();
        FileDialogSeam::reset();
        ApplicationInfo::reset();
        // Releases any connection a test left open, for instance when a failed assertion stopped
        // it before its cancel or import ran.
        ExcelConnection.QuitIfStartedHere();
    }

    test::TemporaryInstallation install;
    QTemporaryDir dir;
    QString workbook;
    RecordingHost host;
};

}  // namespace

TEST_F(FormsTest, ImportDialogShowsThePreviewAndOffersTheNonEmptyColumns)
{
    TExcelImportForm form(host);
    ExcelDoc->Load(workbook);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Импорт данных из Excel"));
    // The fixed dialog size is part of the expected layout.
    EXPECT_EQ(form.size(), QSize(519, 477));
    EXPECT_TRUE(form.RzLabel1->text().contains(QStringLiteral("3.2016.1201.3")));
    ASSERT_EQ(form.RzTabControl1->count(), 2);
    EXPECT_EQ(form.RzTabControl1->tabText(0), QStringLiteral("Люди"));
    EXPECT_EQ(form.RzTabControl1->tabText(1), QStringLiteral("Заметки"));
    // The preview is a 10 by 10 grid even though the first sheet holds 6 rows and 3 columns, and
    // its headers are 1-based column numbers.
    EXPECT_EQ(form.RzListView1->columnCount(), 10);
    EXPECT_EQ(form.RzListView1->rowCount(), 10);
    EXPECT_EQ(form.RzListView1->horizontalHeaderItem(0)->text(), QStringLiteral("1"));
    EXPECT_EQ(form.RzListView1->item(0, 1)->text(), QStringLiteral("Кто"));
    // Preview row 1 is sheet row 2, so it shows the first date, 1980-01-02, in the sheet's date
    // format.
    EXPECT_EQ(form.RzListView1->item(1, 0)->text(), QStringLiteral("02.01.1980"));

    // Switching tabs refills the same table from the second sheet, whose only cell (row 1, column
    // 4) lands at item(0, 3).
    form.RzTabControl1->setCurrentIndex(1);
    EXPECT_EQ(form.RzListView1->item(0, 3)->text(), QStringLiteral("заметка"));

    // Entry 0 stands for no column. One entry follows for each non-empty column of both sheets, in
    // sheet order and then column order.
    const QStringList offered = {QStringLiteral("столбец не указан"), QStringLiteral("Лист: 1 Столбец (колонка): 1"),
                                 QStringLiteral("Лист: 1 Столбец (колонка): 2"), QStringLiteral("Лист: 1 Столбец (колонка): 3"),
                                 QStringLiteral("Лист: 2 Столбец (колонка): 4")};
    // All four column combos offer the same list and start with no column chosen.
    for (QComboBox* box : {form.RzComboBox1, form.RzComboBox2, form.RzComboBox3, form.RzComboBox4}) {
        EXPECT_EQ(items(box), offered) << box->objectName().toStdString();
        EXPECT_EQ(box->currentIndex(), 0);
        EXPECT_FALSE(box->accessibleName().isEmpty());
    }
    // NEColumns holds the same columns as "sheet=column" pairs, in the same order as combo entries
    // 1 to 4.
    EXPECT_EQ(NEColumns, (QStringList{"1=1", "1=2", "1=3", "2=4"}));
    EXPECT_EQ(items(form.RzImageComboBox1), (QStringList{"Дни рождения", "Работа"}));
    EXPECT_EQ(form.RzImageComboBox1->currentIndex(), 0);
    // The row edit accepts values up to 999999.
    EXPECT_EQ(form.RzNumericEdit1->maximum(), 999999);
}

TEST_F(FormsTest, ReadyNeedsTheDateAndTheEventColumns)
{
    TExcelImportForm form(host);
    ExcelDoc->Load(workbook);
    form.show();
    // Reads the colour the form stores in a combo's frameColor property. It is red for a required
    // column not yet chosen, green once one is chosen, and blue for an optional column left
    // unchosen.
    const auto frame = [](const QComboBox* box) { return box->property("frameColor").toString(); };
    // Both required columns start unchosen, so the button starts disabled.
    EXPECT_FALSE(form.RzButton1->isEnabled());
    EXPECT_EQ(frame(form.RzComboBox1), QStringLiteral("#ff0000"));
    EXPECT_EQ(frame(form.RzComboBox3), QStringLiteral("#ff0000"));
    EXPECT_EQ(frame(form.RzComboBox2), QStringLiteral("#0000ff"));

    choose(form.RzComboBox1, 1);
    EXPECT_EQ(frame(form.RzComboBox1), QStringLiteral("#008000"));
    EXPECT_FALSE(form.RzButton1->isEnabled());
    // Column 3 holds the e-mail addresses; putting it in RzComboBox2 does not satisfy the required
    // RzComboBox3.
    choose(form.RzComboBox2, 3);
    EXPECT_FALSE(form.RzButton1->isEnabled()) << "an e-mail column does not stand for the event";
    // A date column in RzComboBox1 plus column 2 in RzComboBox3 is the first state that enables
    // the button.
    choose(form.RzComboBox3, 2);
    EXPECT_TRUE(form.RzButton1->isEnabled());
    choose(form.RzComboBox2, 0);
    EXPECT_TRUE(form.RzButton1->isEnabled()) << "the e-mail column may stay unchosen";
    EXPECT_EQ(frame(form.RzComboBox2), QStringLiteral("#0000ff"));
    // Clearing either required column disables the button again and turns that column's frame back
    // to red.
    choose(form.RzComboBox3, 0);
    EXPECT_FALSE(form.RzButton1->isEnabled());
    EXPECT_EQ(frame(form.RzComboBox3), QStringLiteral("#ff0000"));
    choose(form.RzComboBox3, 2);
    // Clearing the date column, with the event column restored, also disables the button.
    choose(form.RzComboBox1, 0);
    EXPECT_FALSE(form.RzButton1->isEnabled());
}

TEST_F(FormsTest, ReadyReadsTheRowsIntoTheChosenGroupAndReports)
{
    // One event is already in the list, so imported events start at index 1 and the list ends with
    // 1 + 4 entries.
    Events.EventsList.push_back(test::makeEvent(QStringLiteral("01.01.2000"), QStringLiteral("Было")));
    TExcelImportForm form(host);
    ExcelDoc->Load(workbook);
    form.show();
    choose(form.RzComboBox1, 1);
    choose(form.RzComboBox3, 2);
    choose(form.RzComboBox2, 3);
    // Index 1 is the second group added in SetUp, id "22", which every imported event then
    // carries.
    form.RzImageComboBox1->setCurrentIndex(1);
    // The expected counts fit this edit skipping that many leading rows. With 2, sheet rows 3 to 6
    // are read, giving four events, the first being "Человек 3" dated 03.01.1980; the default
    // value and 1 each yield five.
    form.RzNumericEdit1->setValue(2);
    form.RzButton1->click();

    // Progress is shown once with a total of 0 and hidden once, which re-enables the form.
    EXPECT_EQ(host.shown, QStringList{QStringLiteral("Загрузка данных ... / 0")});
    EXPECT_EQ(host.progressForm, &form);
    EXPECT_EQ(host.hidden, 1);
    // A single report box gives the count that ImportedCount also holds, and the form hides after
    // a successful import.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("0|0|0=Количество загруженных событий: 4")});
    EXPECT_EQ(form.ImportedCount, 4);
    EXPECT_FALSE(form.isVisible());
    ASSERT_EQ(Events.EventsList.size(), 5u);
    const TReminderEvent& first = *Events.EventsList[1];
    EXPECT_EQ(first.EventDate, QStringLiteral("03.01.1980"));
    EXPECT_EQ(first.EventDescription, QStringLiteral("Человек 3"));
    EXPECT_EQ(first.Email, QStringLiteral("p3@example.ru"));
    EXPECT_EQ(first.EventGroup, QStringLiteral("22"));
    // A finished import releases the spreadsheet connection.
    EXPECT_FALSE(ExcelConnection.Application);
}

TEST_F(FormsTest, HeaderRowIsReportedAsSkipped)
{
    TExcelImportForm form(host);
    ExcelDoc->Load(workbook);
    form.show();
    choose(form.RzComboBox1, 1);
    choose(form.RzComboBox3, 2);
    // With the row edit at its default, sheet row 1 is read too. Its header text holds no date, so
    // the report gives five events and, on a second line, one skipped row.
    form.RzButton1->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral(
                              "0|0|0=Количество загруженных событий: 5\n255=Пропущено строк без распознаваемой даты: 1")});
}

TEST_F(FormsTest, WithoutGroupsTheDialogSaysSoAndReadsNothing)
{
    // Groups are emptied before the form is constructed, so the constructor itself shows the
    // warning.
    Groups.GroupsList.clear();
    TExcelImportForm form(host);
    EXPECT_EQ(messages(),
              QStringList{QStringLiteral("1|0|0=Внимание! Для импортирования контактов необходим создать группу")});
    ExcelDoc->Load(workbook);
    form.show();
    choose(form.RzComboBox1, 1);
    choose(form.RzComboBox3, 2);
    // The click is refused: nothing is read, no progress appears and the form stays open.
    form.RzButton1->click();
    EXPECT_TRUE(Events.EventsList.empty());
    EXPECT_TRUE(host.shown.isEmpty());
    EXPECT_TRUE(form.isVisible());
}

TEST_F(FormsTest, CancelClosesTheWorkbookUnread)
{
    TExcelImportForm form(host);
    ExcelDoc->Load(workbook);
    form.show();
    // Loading opens the connection, so the check after cancel shows that cancel closed it.
    ASSERT_TRUE(ExcelConnection.Application);
    // Cancel hides the form, drops the connection and adds no events.
    form.RzButton2->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(ExcelConnection.Application);
    EXPECT_TRUE(Events.EventsList.empty());
}

TEST_F(FormsTest, ImportCommandRunsTheDialogModallyWhileTimersFire)
{
    // Every file dialog returns the fixture workbook without showing a window.
    FileDialogSeam::answerAlways(workbook);
    int timerRuns = 0;
    QTimer refresh;
    // Each 5 ms tick appends an event to the global list while the dialog's modal loop is running.
    QObject::connect(&refresh, &QTimer::timeout, [&] {
        // A refresh of the main window's lists while the dialog is open.
        ++timerRuns;
        Events.EventsList.push_back(test::makeEvent(QStringLiteral("05.05.2005"), QStringLiteral("Во время диалога %1").arg(timerRuns)));
    });
    refresh.start(5);
    bool dialogSeen = false;
    // Runs once the command's modal dialog opens. It waits inside the modal loop for two more
    // ticks, showing that timers still fire, then picks the columns and accepts.
    whenModalOpens([&](QWidget* modal) {
        auto* form = qobject_cast<TExcelImportForm*>(modal);
        ASSERT_TRUE(form);
        dialogSeen = true;
        const int before = timerRuns;
        // WaitForMoreEvents blocks until an event arrives, so the loop sleeps between ticks
        // instead of spinning.
        while (timerRuns < before + 2)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        choose(form->RzComboBox1, 1);
        choose(form->RzComboBox3, 2);
        // Row edit 1 leaves out the header, so all five people are read and no row is reported as
        // skipped.
        form->RzNumericEdit1->setValue(1);
        form->RzButton1->click();
    });
    // Returns only after the modal dialog closes, which the callback brings about by clicking
    // RzButton1.
    ExcelImportCommand(host);
    refresh.stop();
    EXPECT_TRUE(dialogSeen);
    ASSERT_EQ(FileDialogSeam::calls().size(), 1);
    const FileDialogCall& call = FileDialogSeam::calls().first();
    EXPECT_FALSE(call.save);
    EXPECT_EQ(call.title, QStringLiteral("Datelark Control Center :: Выбор файла MS Excel с информацией о событий"));
    // The filter is recorded in its pipe-separated form; qtFileFilter converts it, as FileFilters
    // checks.
    EXPECT_EQ(call.filter, QStringLiteral("Excel files |*.xls|Все файлы |*.*"));
    // The dialog opens in the installation's Data folder.
    EXPECT_EQ(call.folder, install.file(QStringLiteral("/Data")));
    // First comes the question, answered with 0 by SetUp's default so the command goes on, then
    // the report of five events.
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("1|4|0=Необходимо завершить работу MS Excel перед выполнением данного действия"),
                                       QStringLiteral("0|0|0=Количество загруженных событий: 5")}));
    int imported = 0;
    for (const auto& e : Events.EventsList)
        imported += e->EventDescription.startsWith(QStringLiteral("Человек")) ? 1 : 0;
    EXPECT_EQ(imported, 5);
    // The total is at least the 5 imported events plus the 2 ticks awaited. More ticks may fire
    // before stop(), hence the greater-or-equal check.
    EXPECT_GE(int(Events.EventsList.size()), 5 + 2);
    // A completed import asks the host to reload exactly once.
    EXPECT_EQ(host.refreshed, 1);
}

TEST_F(FormsTest, ImportCommandStopsOnCancelAndOnUnreadableWorkbooks)
{
    // Answering 1 to the opening question ends the command before any file dialog opens.
    MessageBoxSeam::answerAlways(1);
    FileDialogSeam::answerAlways(workbook);
    ExcelImportCommand(host);
    EXPECT_TRUE(FileDialogSeam::calls().isEmpty()) << "\"Отмена\" ends the command";

    MessageBoxSeam::answerAlways(0);
    // An empty file name ends the command after the question, leaving only that one message and no
    // refresh.
    FileDialogSeam::answerAlways(QString());
    ExcelImportCommand(host);
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(host.refreshed, 0);

    const QString junk = dir.filePath(QStringLiteral("junk.xls"));
    // Bytes that are not a workbook make the open fail.
    test::writeBytes(junk, "not a workbook");
    MessageBoxSeam::answerAlways(0);
    FileDialogSeam::answerAlways(junk);
    // Closes whatever modal opens in case the dialog appears; the returned flag is set to false
    // after this command.
    auto armed = whenModalOpens([](QWidget* modal) { modal->close(); });
    ExcelImportCommand(host);
    *armed = false;
    // Two messages are expected: the opening question and the open failure, whose text starts with
    // the "not opened" prefix.
    ASSERT_EQ(messages().size(), 2);
    EXPECT_TRUE(messages().last().startsWith(QStringLiteral("2|0|255=Файл не открыт: "))) << messages().last().toStdString();
    EXPECT_FALSE(ExcelConnection.Application);

    // A folder is said to be one, as the text imports say it; a workbook past the limits of one
    // is said to be too large.
    FileDialogSeam::answerAlways(dir.path());
    // A folder path gets a reason text of its own.
    ExcelImportCommand(host);
    EXPECT_EQ(messages().last(), QStringLiteral("2|0|255=Файл не открыт: это папка, а не файл"));
    // A data file beyond the import's limits is turned away with the too-large message, and no
    // connection stays open.
    FileDialogSeam::answerAlways(test::dataFile(QStringLiteral("spreadsheet/endless_rows.xlsx")));
    ExcelImportCommand(host);
    EXPECT_EQ(messages().last(), QStringLiteral("2|0|255=Файл слишком большой или повреждён"));
    EXPECT_FALSE(ExcelConnection.Application);
}

TEST_F(FormsTest, ExportCommand)
{
    // With no events the command reports that and never opens a file dialog.
    ExcelExportCommand(host);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("1|0|255=Нет данных для экспорта")});
    EXPECT_TRUE(FileDialogSeam::calls().isEmpty());

    for (int i = 0; i < 10; ++i)
        Events.EventsList.push_back(test::makeEvent(QStringLiteral("%1.02.1990").arg(i + 10), QStringLiteral("Событие %1").arg(i)));
    // Answering 1 to the overwrite question still lets the file be written, as the report shows.
    MessageBoxSeam::answerAlways(1);
    // A name without an extension gets ".xlsx" appended, which both the report and the existence
    // check expect.
    const QString chosen = dir.filePath(QStringLiteral("list"));
    FileDialogSeam::answerAlways(chosen);
    ExcelExportCommand(host);
    ASSERT_EQ(FileDialogSeam::calls().size(), 1);
    EXPECT_TRUE(FileDialogSeam::calls().first().save);
    EXPECT_EQ(FileDialogSeam::calls().first().title, QStringLiteral("Datelark Control Center"));
    // Progress is shown once with the total of 10. Updates carry the 0-based index, so the last
    // one is 9 and its caption ends in ": 9".
    EXPECT_EQ(host.shown, QStringList{QStringLiteral("Экспортирование данных / 10")});
    EXPECT_EQ(host.lastCaption, QStringLiteral("Экспортирование данных: 9"));
    EXPECT_EQ(host.lastPosition, 9);
    EXPECT_EQ(host.hidden, 1);
    EXPECT_EQ(messages(),
              (QStringList{QStringLiteral("1|1|0=Перезаписать содержимое активного листа?\n"
                                          "255=(в случае отрицательного ответа данные будут добавлены в начало листа)"),
                           QStringLiteral("0|0|0=Результаты сохранения:\n0=в файл: \"") + chosen
                               + QStringLiteral(".xlsx\"\n0=сохранено событий: 10.")}));
    EXPECT_TRUE(QFileInfo::exists(chosen + QStringLiteral(".xlsx")));

    MessageBoxSeam::answerAlways(0);
    // A path inside a missing folder cannot be written, which gives the not-saved report.
    FileDialogSeam::answerAlways(dir.filePath(QStringLiteral("missing/list.xlsx")));
    ExcelExportCommand(host);
    EXPECT_TRUE(messages().last().startsWith(QStringLiteral("2|0|255=Файл не сохранён: "))) << messages().last().toStdString();
}

TEST_F(FormsTest, ExportSurvivesARefreshInsideTheOverwriteQuestion)
{
    for (int i = 0; i < 5; ++i)
        Events.EventsList.push_back(test::makeEvent(QStringLiteral("10.02.1990"), QStringLiteral("Событие %1").arg(i)));
    const QString file = dir.filePath(QStringLiteral("refresh.xlsx"));
    FileDialogSeam::answerAlways(file);
    // Resetting drops the canned answer, so a real message box opens and the callback has to press
    // its button.
    MessageBoxSeam::reset();
    // The real box: a timer empties the list (a reload) before the answer comes.
    bool asked = false;
    whenModalOpens([&](QWidget* modal) {
        asked = true;
        // Queued to run inside the box's event loop, so the list shrinks from five events to two
        // before the answer is given.
        QTimer::singleShot(0, [] { Events.EventsList.resize(2); });
        // processEvents runs the queued single-shot, so the list already holds two events when the
        // button is pressed.
        QApplication::processEvents();
        QApplication::processEvents();
        // After the click the callback arms a second callback for the report box that follows, so
        // the command does not wait on that box.
        modal->findChild<QPushButton*>(QStringLiteral("RzButton1"))->click();
        // The report box that follows.
        whenModalOpens([](QWidget* report) { report->findChild<QPushButton*>(QStringLiteral("RzButton1"))->click(); });
    });
    ExcelExportCommand(host);
    EXPECT_TRUE(asked);
    // The export runs over the two remaining events, so the last progress index is 1.
    EXPECT_EQ(host.lastCaption, QStringLiteral("Экспортирование данных: 1"));
    // The shared message box is hidden once the command returns.
    EXPECT_EQ(TMsgBoxForm::shared().isVisible(), false);
}

TEST_F(FormsTest, VCardAndMindletCommands)
{
    // An empty list gets a message of its own, and no file is asked for.
    vCardExportCommand(host);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("1|0|255=Список событий пуст")});

    Events.EventsList.push_back(test::makeEvent(QStringLiteral("10.02.1990"), QStringLiteral("Иван")));
    // Upper-case ".VCF" is not taken as the extension; the file written is "cards.VCF.vcf".
    const QString chosen = dir.filePath(QStringLiteral("cards.VCF"));
    FileDialogSeam::answerAlways(chosen);
    vCardExportCommand(host);
    EXPECT_EQ(FileDialogSeam::calls().first().filter, QStringLiteral("vCard files |*.vcf|Все файлы |*.*"));
    EXPECT_EQ(messages().last(), QStringLiteral("0|0|0=Сохранено событий: 1"));
    EXPECT_TRUE(QFileInfo::exists(chosen + QStringLiteral(".vcf")));

    // A missing folder makes the save fail with the not-saved prefix.
    FileDialogSeam::answerAlways(dir.filePath(QStringLiteral("missing/cards.vcf")));
    vCardExportCommand(host);
    EXPECT_TRUE(messages().last().startsWith(QStringLiteral("2|0|255=Файл не сохранён: ")));

    FileDialogSeam::answerAlways(test::dataFile(QStringLiteral("import_export/contacts_30_utf8.vcf")));
    // The import dialog's title differs from the export one, and the record checked belongs to
    // this command.
    vCardImportCommand(host);
    EXPECT_EQ(FileDialogSeam::calls().first().title,
              QStringLiteral("Datelark Control Center :: Выбор файла vCard с информацией о событиях"));
    // Only two contacts from this data file are counted as imported, and the host is asked to
    // reload once.
    EXPECT_EQ(messages().last(), QStringLiteral("0|0|0=Контактов импортировано: 2"));
    EXPECT_EQ(host.refreshed, 1);

    FileDialogSeam::answerAlways(test::dataFile(QStringLiteral("import_export/mindlet.txt")));
    MNLImportCommand(host);
    EXPECT_EQ(FileDialogSeam::calls().first().title,
              QStringLiteral("Datelark Control Center :: Выбор файла MNL с информацией о событиях"));
    EXPECT_EQ(FileDialogSeam::calls().first().filter, QStringLiteral("MNL files |*.txt|Все файлы |*.*"));
    EXPECT_EQ(messages().last(), QStringLiteral("0|0|0=Событий импортировано: 7"));

    // A file that does not exist is reported as not read.
    FileDialogSeam::answerAlways(dir.filePath(QStringLiteral("absent.txt")));
    MNLImportCommand(host);
    EXPECT_EQ(messages().last(), QStringLiteral("2|0|255=Файл не прочитан: файл не найден"));
    // An empty name ends the import without any message, so the count stays unchanged.
    FileDialogSeam::answerAlways(QString());
    const int shownBefore = int(messages().size());
    vCardImportCommand(host);
    EXPECT_EQ(int(messages().size()), shownBefore);
}

// Each "name |pattern" pair becomes "name (patterns)", and pairs are joined by ";;". "*.*" becomes
// "*", and "*.xls" also gains "*.xlsx".
TEST(FileFilters, SuiteFiltersAsQtWritesThem)
{
    EXPECT_EQ(qtFileFilter(QStringLiteral("Excel files |*.xls|Все файлы |*.*")),
              QStringLiteral("Excel files (*.xls *.xlsx);;Все файлы (*)"));
    EXPECT_EQ(qtFileFilter(QStringLiteral("vCard files |*.vcf|Все файлы |*.*")), QStringLiteral("vCard files (*.vcf);;Все файлы (*)"));
}

TEST_F(FormsTest, EveryControlOfTheImportDialogIsNamedAndReachedByTab)
{
    TExcelImportForm form(host);
    ExcelDoc->Load(workbook);
    form.show();
    // The ten controls of the dialog, each checked for an accessible name and for tab focus.
    const QList<QWidget*> controls = {form.RzListView1,  form.RzTabControl1, form.RzComboBox1,      form.RzComboBox2,
                                      form.RzComboBox3,  form.RzComboBox4,   form.RzNumericEdit1,    form.RzImageComboBox1,
                                      form.RzButton2,    form.RzButton1};
    for (QWidget* control : controls) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        ASSERT_TRUE(accessible) << control->objectName().toStdString();
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty()) << control->objectName().toStdString();
        // A focus policy counts only if it includes the Tab bit.
        EXPECT_TRUE(control->focusPolicy() & Qt::TabFocus) << control->objectName().toStdString();
    }
    // Tab walks through all of them (Готово once it is enabled).
    choose(form.RzComboBox1, 1);
    // Choosing both required columns enables RzButton1, which the walk below counts only while it
    // is enabled.
    choose(form.RzComboBox3, 2);
    QSet<QWidget*> reached;
    QWidget* current = form.RzListView1;
    // Walks the focus chain once round, from the list view back to itself, collecting each control
    // Tab can stop on: enabled, visible and tab-focusable.
    do {
        if (current->isEnabled() && current->isVisible() && (current->focusPolicy() & Qt::TabFocus))
            reached.insert(current);
        current = current->nextInFocusChain();
    } while (current != form.RzListView1);
    for (QWidget* control : controls)
        EXPECT_TRUE(reached.contains(control)) << control->objectName().toStdString();
    // The enabled button offers the press action to assistive tools.
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(form.RzButton1)->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));
}
