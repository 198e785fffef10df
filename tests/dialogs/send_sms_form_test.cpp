/*
 * Drives the SMS dialog TSendSMSForm through its widgets and accessors: phone and text filtering,
 * the counts and colours these drive, the send button's reason captions, the template menu, the
 * events file, the balance poll and sending. Most tests run under UnreachableService, where the
 * balance query gets no answer. Balance and send tests start a ReferenceService instead and wait
 * for Timer8 (balance poll) or Timer3 (send) to stop. Message boxes go through MessageBoxSeam,
 * whose recorded calls and preset answers let confirmation and result texts be checked.
 * accountState() is written directly to set the balance and price the form works with, and the
 * fixture resets the model around every test.
 */
#include "dialog_fixture.h"
#include "dialogs/get_invoice_form.h"
#include "dialogs/send_sms_form.h"
#include "dialogs/typed_fields.h"
#include "look/colors.h"
#include "look/flat_button.h"
#include "look/group_box.h"
#include "look/panel.h"
#include "look/picture_label.h"
#include "model/events.h"
#include "platform/text_file.h"
#include "modal_driver.h"
#include "reference_service.h"
#include "test_support.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace datelark;
using namespace datelark::look;
using namespace datelark::test;

namespace {

// Expected colours, compared exactly against palettes and accessors; kOrangeColor (0xFF, 0x80,
// 0x40) differs from the balance orange (0xFF, 0x80, 0x00) used in BalanceFromTheService.
const QColor kRedColor(255, 0, 0);
const QColor kGreenColor(0, 0x80, 0);
const QColor kOrangeColor(0xFF, 0x80, 0x40);

// Builds Cyrillic text of exactly length characters by repeating a seven-character word and
// truncating, so counts are predictable: russianText(71) appends the word 11 times (77 characters)
// and cuts to 71, ending on a letter.
QString russianText(int length)
{
    const QString word = QStringLiteral("привет ");
    QString text;
    while (text.size() < length)
        text += word;
    text.truncate(length);
    // A trailing space is replaced with a letter so the text does not change length when it is
    // trimmed; russianText(7) gives "приветя" rather than a string ending in a space.
    if (text.endsWith(QLatin1Char(' ')))
        text[length - 1] = QChar(u'я');
    return text;
}

class SendSmsFormTest : public DialogTest {
protected:
    // Resets the model after the base setup and again before the base teardown, so no balance,
    // price or events list leaks between tests.
    void SetUp() override
    {
        DialogTest::SetUp();
        resetModel();
    }
    void TearDown() override
    {
        resetModel();
        DialogTest::TearDown();
    }

    // The balance query started at creation has finished (the poll ended).
    static bool waitForBalance(TSendSMSForm& form)
    {
        // Polls until the balance timer stops, for at most 15000 ms; returns false on timeout so
        // callers can ASSERT on it.
        return QTest::qWaitFor([&] { return !form.Timer8->isActive(); }, 15000);
    }
};

}  // namespace

TEST_F(SendSmsFormTest, CreationTexts)
{
    UnreachableService nowhere;
    TSendSMSForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral(" Отправка СМС"));
    // Some expected captions keep their leading and trailing spaces exactly.
    EXPECT_EQ(form.RzLabel1->text(), QStringLiteral(" Datelark 3.2016.1201.3 "));
    EXPECT_FALSE(form.phoneChanged());
    EXPECT_EQ(form.RzLabel9->text(), QStringLiteral("9"));
    EXPECT_TRUE(form.Image3->isHidden());
    // The limit is checked by name only; the trailing comment gives the longest form a pasted
    // number is expected to take.
    EXPECT_EQ(form.RzEdit1->maxLength(), kPhoneEditMaxLength);  // room for a pasted "+7 (916) 555-44-33"
    // Both timers tick every 100 ms; only the balance timer is running right after construction.
    EXPECT_EQ(form.Timer8->interval(), 100);
    EXPECT_EQ(form.Timer3->interval(), 100);
    EXPECT_TRUE(form.Timer8->isActive());  // the balance refresh starts at creation
    EXPECT_FALSE(form.Timer3->isActive());
    EXPECT_EQ(form.Image19->toolTip(), QStringLiteral("Обновить баланс"));
    EXPECT_EQ(form.Image20->toolTip(), QStringLiteral("Пополнить баланс"));
    EXPECT_EQ(form.Image2->toolTip(), QStringLiteral("Вызвать Datelark Control Center"));
    EXPECT_EQ(form.TemplateButton->toolTip(), QStringLiteral("Добавить текст сообщения из шаблона"));
}

TEST_F(SendSmsFormTest, PhoneFieldKeepsTheDigitsOfItsFirstTenCharacters)
{
    UnreachableService nowhere;
    // Each case gives the typed text, the digits the field should keep, the expected colour,
    // whether the green mark Image3 shows, and the missing-digit count in RzLabel9.
    struct Case {
        const char* typed;
        const char* kept;
        QColor color;
        bool valid;
        const char* missing;
    } const cases[] = {
        // A whole number pasted with its prefix and punctuation keeps its ten digits; otherwise
        // only the digits among the first ten characters count.
        {"+7 (902)123-45-67", "9021234567", kGreenColor, true, "0"},
        {"+7 (902) 123-45-67", "9021234567", kGreenColor, true, "0"},
        {"+7 (902) 123", "79021", kRedColor, false, "5"},
        {"8902123456", "8902123456", kOrangeColor, false, "0"},
        {"9021234567", "9021234567", kGreenColor, true, "0"},
        {" 902 123 45 67", "9021234567", kGreenColor, true, "0"},  // ten digits from 9, however spaced
        {"90212345678", "9021234567", kGreenColor, true, "0"},
        {"ab", "", kRedColor, false, "10"},
    };
    for (const Case& c : cases) {
        // A fresh form per case, so no earlier text or phoneChanged state carries over.
        TSendSMSForm form;
        form.RzEdit1->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(form.RzEdit1->text(), QString::fromUtf8(c.kept)) << c.typed;
        EXPECT_EQ(form.phoneColor(), c.color) << c.typed;
        EXPECT_EQ(form.RzEdit1->palette().color(QPalette::Text), c.color) << c.typed;
        EXPECT_EQ(form.RzLabel9->palette().color(QPalette::WindowText), c.color) << c.typed;
        EXPECT_EQ(form.Image3->isHidden(), !c.valid) << c.typed;
        EXPECT_EQ(form.RzLabel9->text(), QString::fromUtf8(c.missing)) << c.typed;
        EXPECT_EQ(form.recipient(), QString::fromUtf8(c.kept)) << c.typed;
        // Any setText marks the phone as changed, valid or not.
        EXPECT_TRUE(form.phoneChanged());
        if (!c.valid)
            EXPECT_EQ(form.RzButton7->text(), QStringLiteral("Адрес отправителя не задан")) << c.typed;
    }
}

TEST_F(SendSmsFormTest, TypedPhoneIsFilteredKeyByKey)
{
    UnreachableService nowhere;
    TSendSMSForm form;
    form.show();
    // Key by key, the parentheses, space and letter are dropped, leaving five digits with five
    // still missing.
    QTest::keyClicks(form.RzEdit1, QStringLiteral("(902) 1a2"));
    EXPECT_EQ(form.RzEdit1->text(), QStringLiteral("90212"));
    EXPECT_EQ(form.RzLabel9->text(), QStringLiteral("5"));
    QTest::keyClicks(form.RzEdit1, QStringLiteral("34567"));
    EXPECT_EQ(form.RzEdit1->text(), QStringLiteral("9021234567"));
    EXPECT_FALSE(form.Image3->isHidden());
    // Once ten valid digits are in, the mark shows and the missing-count label is hidden rather
    // than showing 0.
    EXPECT_TRUE(form.RzLabel9->isHidden());
}

TEST_F(SendSmsFormTest, QuotesAndLineBreaksVanishAsTyped)
{
    UnreachableService nowhere;
    TSendSMSForm form;
    form.show();
    QTest::keyClicks(form.RzMemo1, QStringLiteral("ab"));
    // Return inserts nothing, and the quote typed next is dropped too; the cursor stays at the end
    // (position 4).
    QTest::keyClick(form.RzMemo1, Qt::Key_Return);
    QTest::keyClicks(form.RzMemo1, QStringLiteral("c\"d"));
    EXPECT_EQ(form.RzMemo1->toPlainText(), QStringLiteral("abcd"));
    EXPECT_EQ(form.RzMemo1->textCursor().position(), 4);

    // Text set all at once is filtered the same way, so quotes, CR and LF are all removed.
    form.RzMemo1->setPlainText(QStringLiteral("\"Привет\"\r\nмир\r"));
    EXPECT_EQ(form.RzMemo1->toPlainText(), QStringLiteral("Приветмир"));
    EXPECT_EQ(form.messageText(), QStringLiteral("Приветмир"));
}

TEST_F(SendSmsFormTest, TextCountsAndColours)
{
    UnreachableService nowhere;
    TSendSMSForm form;
    const QString text71 = russianText(71);
    ASSERT_EQ(text71.size(), 71);
    // Expected figures match 67 characters per part for Cyrillic text (2 × 67 − 71 = 63 left).
    form.RzMemo1->setPlainText(text71);
    EXPECT_EQ(form.RzGroupBox6->title(), QStringLiteral(" Текст сообщения* (71/63 симв. 2 СМС): "));
    EXPECT_EQ(form.RzMemo1->toolTip(),
              text71 + QStringLiteral(" ( длина:71 симв. 2 СМС, осталось 63 симв. до конца сегмента)"));
    EXPECT_EQ(form.smsCount(), 2);
    EXPECT_EQ(form.memoColor(), kGreenColor);

    // Blank text counts as empty: zero characters, zero SMS, red colour and an empty
    // messageText().
    form.RzMemo1->setPlainText(QStringLiteral("   "));
    EXPECT_EQ(form.RzGroupBox6->title(), QStringLiteral(" Текст сообщения* (0/0 симв. 0 СМС): "));
    EXPECT_EQ(form.memoColor(), kRedColor);
    EXPECT_EQ(form.messageText(), QString());

    // Text is trimmed before counting: " Hello " counts as 5 Latin characters, leaving 155 of a
    // 160-character single part.
    form.RzMemo1->setPlainText(QStringLiteral(" Hello "));
    EXPECT_EQ(form.RzGroupBox6->title(), QStringLiteral(" Текст сообщения* (5/155 симв. 1 СМС): "));
    EXPECT_EQ(form.messageText(), QStringLiteral("Hello"));
}

TEST_F(SendSmsFormTest, SendButtonReasonsInOrder)
{
    UnreachableService nowhere;
    struct Case {
        // The cases show the order of reasons: an invalid phone wins over empty text, and empty
        // text wins over low balance, as in {0, 0} and {10, 0, "8021234567"}.
        int textLength;  // Russian characters; 71 makes two SMS
        int balance;
        const char* phone;
        const char* caption;
        bool enabled;
    } const cases[] = {
        {10, 5, "9021234567", "Отправить сообщение", true},
        {71, 2, "9021234567", "Отправить сообщение", true},
        {0, 5, "9021234567", "Текст сообщения пуст", false},
        {71, 1, "9021234567", "Баланс недостаточен для выполнения отправки", false},
        {10, 0, "9021234567", "Баланс недостаточен для выполнения отправки", false},
        {0, 0, "9021234567", "Текст сообщения пуст", false},
        {10, 0, "8021234567", "Адрес отправителя не задан", false},
        {0, 5, "902", "Адрес отправителя не задан", false},
    };
    for (const Case& c : cases) {
        TSendSMSForm form;
        // The balance is set after construction; the caption is recomputed when the text and phone
        // are set next.
        accountState().balance = c.balance;
        form.RzMemo1->setPlainText(russianText(c.textLength));
        form.RzEdit1->setText(QString::fromUtf8(c.phone));
        EXPECT_EQ(form.RzButton7->text(), QString::fromUtf8(c.caption)) << c.textLength << ' ' << c.balance << ' ' << c.phone;
        EXPECT_EQ(form.RzButton7->isEnabled(), c.enabled);
        // Enabled and disabled states also differ in text colour and cursor shape, so all three
        // are checked together.
        EXPECT_EQ(form.RzButton7->textColor(), c.enabled ? kGreenColor : kRedColor);
        EXPECT_EQ(form.RzButton7->cursor().shape(), c.enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
}

TEST_F(SendSmsFormTest, OpenedFromTheCommandLineWithZero)
{
    UnreachableService nowhere;
    // An unrelated event whose phone must stay untouched, showing the command-line form edits no
    // event.
    TReminderEvent other;
    other.Phone = QStringLiteral("9990000000");
    TSendSMSForm form;
    // Set before show(), so the show hook receives true exactly once.
    form.setCommandLineMode(true);
    bool hookMode = false;
    int hookCalls = 0;
    form.setShowHook([&](bool commandLine) {
        ++hookCalls;
        hookMode = commandLine;
    });
    form.show();
    EXPECT_EQ(hookCalls, 1);
    EXPECT_TRUE(hookMode);
    EXPECT_EQ(form.RzEdit1->text(), QString());
    EXPECT_EQ(form.RzButton7->text(), QStringLiteral("Адрес отправителя не задан"));
    form.RzEdit1->setText(QStringLiteral("9021234567"));
    // With no event attached, a valid phone goes nowhere, and closing writes no events file.
    EXPECT_EQ(form.event(), nullptr);
    EXPECT_EQ(other.Phone, QStringLiteral("9990000000"));
    form.close();
    EXPECT_FALSE(QFileInfo::exists(installFile(QStringLiteral("/Data/events.txt"))));
}

TEST_F(SendSmsFormTest, TemplatesMenu)
{
    UnreachableService nowhere;
    {
        // Without a templates file the menu has no items.
        TSendSMSForm form;
        EXPECT_TRUE(form.TemplateMenu->actions().isEmpty());
    }
    // Three templates including an empty one; each line becomes one menu item.
    ASSERT_TRUE(writeTextFileAtomically(installFile(QStringLiteral("/Data/templates.txt")),
                                        {QStringLiteral("С днём рождения! Желаю счастья"), QStringLiteral("Ok"),
                                         QString()}));
    TSendSMSForm form;
    const QList<QAction*> items = form.TemplateMenu->actions();
    ASSERT_EQ(items.size(), 3);
    // Captions are cut short and end in " ..."; the empty template still gets an item with caption
    // " ...".
    EXPECT_EQ(items[0]->text(), QStringLiteral("С днём рождения! ..."));
    EXPECT_EQ(items[1]->text(), QStringLiteral("Ok ..."));
    EXPECT_EQ(items[2]->text(), QStringLiteral(" ..."));
    form.RzMemo1->setPlainText(QStringLiteral("Привет. "));
    // Each trigger appends the full template text to the current memo text, with no separator
    // between templates.
    items[0]->trigger();
    items[1]->trigger();
    EXPECT_EQ(form.RzMemo1->toPlainText(), QStringLiteral("Привет. С днём рождения! Желаю счастьяOk"));
}

TEST_F(SendSmsFormTest, EventsFileWrittenOnlyAfterTheEventsPhoneChanged)
{
    UnreachableService nowhere;
    QTemporaryDir data;
    // A group line followed by one event line, loaded into the shared Events list.
    loadLines(data, {QStringLiteral("g|1|7|Друзья|clRed|0|"),
                     QStringLiteral("12.03.1990|1|0|День рождения Пети|petya@example.org|9020000000||")});
    ASSERT_FALSE(Events.EventsList.empty());
    const TReminderEventPtr event = Events.EventsList.front();
    const QString eventsFile = installFile(QStringLiteral("/Data/events.txt"));

    {
        TSendSMSForm untouched;
        // The phone is set before the event is attached, so phoneChanged() is already true, yet
        // the event's phone never changes and closing writes nothing.
        untouched.RzEdit1->setText(event->Phone);
        untouched.setEvent(event);
        EXPECT_TRUE(untouched.phoneChanged());
        untouched.show();
        untouched.close();
        EXPECT_FALSE(QFileInfo::exists(eventsFile));
    }
    {
        TSendSMSForm invalid;
        invalid.RzEdit1->setText(event->Phone);
        invalid.setEvent(event);
        // A changed but invalid phone (starting with 8) leaves the event's phone as it was, so no
        // file is written.
        invalid.RzEdit1->setText(QStringLiteral("8021112233"));
        EXPECT_EQ(event->Phone, QStringLiteral("9020000000"));
        invalid.show();
        invalid.close();
        EXPECT_FALSE(QFileInfo::exists(eventsFile));
    }
    TSendSMSForm form;
    form.RzEdit1->setText(event->Phone);
    form.setEvent(event);
    form.show();
    // A valid phone set after setEvent goes into the event at once, and the file is written when
    // the form closes.
    form.RzEdit1->setText(QStringLiteral("9031112233"));
    EXPECT_EQ(event->Phone, QStringLiteral("9031112233"));
    form.close();
    const TextFileContent written = readTextFile(eventsFile);
    ASSERT_TRUE(written.readable);
    EXPECT_TRUE(written.lines.join(QLatin1Char('\n')).contains(QStringLiteral("9031112233")));
}

TEST_F(SendSmsFormTest, PhoneGoesToTheEventAsTheStoreHoldsItWhenTheDialogCloses)
{
    UnreachableService nowhere;
    QTemporaryDir data;
    const QStringList lines{QStringLiteral("g|1|7|Друзья|clRed|0|"),
                            QStringLiteral("11.03.1990|1|0|Новоселье||||"),
                            QStringLiteral("12.03.1990|1|0|День рождения Пети|petya@example.org|9020000000||")};
    loadLines(data, lines);
    // The form keeps this pointer while the list is reloaded under it.
    const TReminderEventPtr opened = Events.EventsList.back();
    const QString eventsFile = installFile(QStringLiteral("/Data/events.txt"));

    TSendSMSForm form;
    form.RzEdit1->setText(opened->Phone);
    form.setEvent(opened);
    form.show();
    // The list is read anew while the dialog is open (the reminder window refreshes every minute),
    // with a new event before this one.
    loadLines(data, {lines[0], QStringLiteral("10.03.1990|1|0|Свадьба||||"), lines[1], lines[2]});
    form.RzEdit1->setText(QStringLiteral("9031112233"));
    form.close();

    ASSERT_EQ(Events.EventsList.size(), 3u);
    // The phone lands on the matching event in the reloaded list (now the third), and the file
    // still holds the inserted event, so the write used the current list.
    EXPECT_EQ(Events.EventsList[2]->Phone, QStringLiteral("9031112233"));
    const TextFileContent written = readTextFile(eventsFile);
    ASSERT_TRUE(written.readable);
    EXPECT_TRUE(written.lines.contains(QStringLiteral("12.03.1990|1|0|День рождения Пети|petya@example.org|9031112233||")))
        << written.lines.join(u'\n').toStdString();
    EXPECT_TRUE(written.lines.contains(QStringLiteral("10.03.1990|1|0|Свадьба||||")));
}

TEST_F(SendSmsFormTest, BalanceFromTheService)
{
    struct Case {
        const char* balance;
        const char* shown;
        QColor color;
    } const cases[] = {
        {"25", "25 СМС", kGreenColor},
        {"10", "10 СМС", kGreenColor},
        {"5", "5 СМС", QColor(0xFF, 0x80, 0x00)},
        {"0", "0 СМС", kRedColor},
    };
    for (const Case& c : cases) {
        // A new service per case, started with its own initial balance and a price of 1.5.
        ReferenceService service;
        ASSERT_TRUE(service.start({QStringLiteral("--initial-balance"), QString::fromLatin1(c.balance),
                                  QStringLiteral("--price"), QStringLiteral("1.5")})) << service.errorString().toStdString();
        service.useForRequests();
        // Cleared before the form is built, so balance and price can only come from the service's
        // answer.
        accountState() = AccountState{};
        TSendSMSForm form;
        ASSERT_TRUE(waitForBalance(form));
        EXPECT_EQ(form.RzPanel36->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(form.balanceColor(), c.color) << c.balance;
        EXPECT_EQ(accountState().balance, QString::fromLatin1(c.balance).toInt());
        EXPECT_DOUBLE_EQ(accountState().price, 1.5);
    }
}

TEST_F(SendSmsFormTest, BalanceWithoutAnswer)
{
    UnreachableService nowhere;
    // A balance known before the failed query is kept; the panel shows "--" in red.
    accountState().balance = 3;
    TSendSMSForm form;
    ASSERT_TRUE(waitForBalance(form));
    EXPECT_EQ(form.RzPanel36->text(), QStringLiteral("--"));
    EXPECT_EQ(form.balanceColor(), kRedColor);
    EXPECT_EQ(accountState().balance, 3);
    // A second click while no poll runs starts a new one; a click during a poll does not.
    form.Image19Click();
    EXPECT_TRUE(form.Timer8->isActive());
    ASSERT_TRUE(waitForBalance(form));
}

TEST_F(SendSmsFormTest, MissingTransportLibraryIsReported)
{
    UnreachableService nowhere;
    QFile::remove(installFile(QStringLiteral("/Dll")));
    TSendSMSForm form;
    // With the library missing, no balance poll starts and a single message box is shown instead.
    EXPECT_FALSE(form.Timer8->isActive());
    ASSERT_EQ(MessageBoxSeam::calls().size(), 1);
    EXPECT_EQ(MessageBoxSeam::calls()[0].T, 2);
    EXPECT_EQ(MessageBoxSeam::calls()[0].BT, 0);
    EXPECT_EQ(MessageBoxSeam::calls()[0].Txt,
              QStringLiteral("0=Программе не удалось обнаружить необходимые файлы:\n255=") + installFile(QStringLiteral("/Dll/001.dll"))
                  + QStringLiteral("\n0=Выполнеие остановлено, приносим извинения и просим обратиться в службу поддержки"));
}

TEST_F(SendSmsFormTest, SendConfirmedAndReported)
{
    ReferenceService service;
    ASSERT_TRUE(service.start({QStringLiteral("--initial-balance"), QStringLiteral("25")})) << service.errorString().toStdString();
    service.useForRequests();
    TSendSMSForm form;
    ASSERT_TRUE(waitForBalance(form));
    form.show();
    form.RzEdit1->setText(QStringLiteral("9021234567"));
    form.RzMemo1->setPlainText(russianText(71));
    ASSERT_TRUE(form.RzButton7->isEnabled());
    // Answer 0 confirms the send question.
    MessageBoxSeam::answerAlways(0);
    form.RzButton7->click();
    // The click starts the send timer, which stops once the send is finished.
    EXPECT_TRUE(form.Timer3->isActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.Timer3->isActive(); }, 15000));
    const QList<MessageBoxCall>& calls = MessageBoxSeam::calls();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].T, 1);
    EXPECT_EQ(calls[0].BT, 1);
    // The first box asks for confirmation and states two SMS for 71 Cyrillic characters; the
    // second reports one send charged as two SMS.
    EXPECT_EQ(calls[0].Txt, QStringLiteral("0=Выполнить отправку сообщения?\n0=Текст:\n$000E9A0E=") + russianText(71)
                                + QStringLiteral("\n0=Длина текста в СМС: 2"));
    EXPECT_EQ(calls[1].T, 0);
    EXPECT_EQ(calls[1].BT, 0);
    EXPECT_EQ(calls[1].Txt, QStringLiteral("$0=Отправка сообщений выполнена:\n$000E9A0E=   отправок: 1\n"
                                           "0=   протарифицированно СМС: 2.\n"));
    // The form hides itself after reporting.
    EXPECT_FALSE(form.isVisible());

    // The service charged the two SMS.
    accountState() = AccountState{};
    // A new form with cleared account state reads the service again: 25 − 2 = 23.
    TSendSMSForm after;
    ASSERT_TRUE(waitForBalance(after));
    EXPECT_EQ(after.RzPanel36->text(), QStringLiteral("23 СМС"));
}

TEST_F(SendSmsFormTest, AnsweringNoSendsNothing)
{
    UnreachableService nowhere;
    TSendSMSForm form;
    accountState().balance = 5;
    form.RzEdit1->setText(QStringLiteral("9021234567"));
    form.RzMemo1->setPlainText(QStringLiteral("Hi"));
    // Answer 1 declines: only the confirmation box is shown and the send timer never starts.
    MessageBoxSeam::answerAlways(1);
    form.RzButton7->click();
    EXPECT_FALSE(form.Timer3->isActive());
    EXPECT_EQ(MessageBoxSeam::calls().size(), 1);
}

TEST_F(SendSmsFormTest, RejectedSendShowsTheErrorAndCloses)
{
    // The service has no balance for this account although the dialog believes there is.
    ReferenceService service;
    ASSERT_TRUE(service.start({QStringLiteral("--initial-balance"), QStringLiteral("0")})) << service.errorString().toStdString();
    service.useForRequests();
    TSendSMSForm form;
    ASSERT_TRUE(waitForBalance(form));
    form.show();
    // Set after the poll has read 0, so the button enables although the service will refuse the
    // send.
    accountState().balance = 5;
    form.RzEdit1->setText(QStringLiteral("9021234567"));
    form.RzMemo1->setPlainText(QStringLiteral("Hi"));
    ASSERT_TRUE(form.RzButton7->isEnabled());
    form.RzButton7->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.Timer3->isActive(); }, 15000));
    ASSERT_EQ(MessageBoxSeam::calls().size(), 2);
    // The error box uses type 2, and the form still hides afterwards.
    EXPECT_EQ(MessageBoxSeam::calls()[1].T, 2);
    EXPECT_EQ(MessageBoxSeam::calls()[1].Txt, QStringLiteral("255=Извините, произошла ошибка при отправке сообщений"));
    EXPECT_FALSE(form.isVisible());
}

TEST_F(SendSmsFormTest, PicturesStartTheControlCenterAndTheTopUp)
{
    UnreachableService nowhere;
    accountState().price = 0.75;
    TSendSMSForm form;
    form.show();
    QTest::mouseClick(form.Image2, Qt::LeftButton);
    // Image2 asks the starter to run the control-center program from the installation folder.
    ASSERT_EQ(starter.programs.size(), 1);
    EXPECT_EQ(starter.programs[0], installFile(QStringLiteral("/DLK_CC")));

    QString thirdCaption;
    // Runs when the invoice dialog opens: it reads the third option's caption, then clicks
    // RzButton2 to leave the dialog.
    whenModalOpens([&](QWidget* modal) {
        auto* invoice = qobject_cast<TGetInvoiceForm*>(modal);
        ASSERT_NE(invoice, nullptr);
        thirdCaption = invoice->RzRadioButton3->text();
        invoice->RzButton2->click();
    });
    QTest::mouseClick(form.Image20, Qt::LeftButton);
    // 200 SMS at 0.75 each is 150, with a comma as the decimal separator.
    EXPECT_EQ(thirdCaption, QStringLiteral("200 СМС по 0,75 руб., итого: 150 руб."));
}
