// Every operation through the staged Dll/001.dll against the reference web service on loopback.
// Each test works on an account of its own (a client identity of its own).

#include "model/status_words.h"
#include "platform/clock.h"
#include "platform/install_dir.h"
#include "platform/volume_serial.h"
#include "reference_service.h"
#include "service/account_query.h"
#include "service/client_identity.h"
#include "service/invoice.h"
#include "service/message_statuses.h"
#include "service/poll_timer.h"
#include "service/send_sms.h"
#include "service/sms_length.h"
#include "service/sms_scheduling.h"
#include "service/status_refresh.h"
#include "service/transport.h"
#include "service/update_phone.h"
#include "service/version_query.h"
#include "service/workers.h"
#include "test_support.h"

#include <QDeadlineTimer>
#include <QSet>
#include <QThread>
#include <QTimer>

#include <memory>

#include <gtest/gtest.h>

namespace datelark {
namespace {

// Every new account starts with this balance, and the expectations subtract one unit per charged
// SMS from it, e.g. 20 - 1 after a phone confirmation.
constexpr int kInitialBalance = 20;
const QString kPhone = QStringLiteral("9021234567");

// Builds an event dated daysAhead days after Clock::today, written as dd.MM.yyyy. The same shared
// pointer goes into both Events and ActualEvents, so a status applied through either list lands on
// this one object.
TReminderEventPtr addActualEvent(int daysAhead, const QString& description)
{
    auto event = std::make_shared<TReminderEvent>();
    event->EventDate = Clock::today().addDays(daysAhead).toString(QStringLiteral("dd.MM.yyyy"));
    event->EventDescription = description;
    event->EventDateNum = event->DateConv();
    Events.EventsList.push_back(event);
    ActualEvents.EventsList.push_back(event);
    return event;
}

class EndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // One reference service serves the whole suite. Its flags fix the numbers the tests
        // expect: starting balance 20, price 1.5 and latest version 3.2017.0101.1.
        service = std::make_unique<test::ReferenceService>();
        // Every test confirms the same number, from an account of its own: more codes to one phone
        // within the hour than the service lets a real user have.
        ASSERT_TRUE(service->start({QStringLiteral("--initial-balance"), QString::number(kInitialBalance),
                                    QStringLiteral("--price"), QStringLiteral("1.5"), QStringLiteral("--latest-version"),
                                    QStringLiteral("3.2017.0101.1"), QStringLiteral("--codes-per-hour"),
                                    QStringLiteral("100")}))
            << service->errorString().toStdString();
    }
    static void TearDownTestSuite() { service.reset(); }

    void SetUp() override
    {
        // Fails every test at once if the suite-level start left the service without a port.
        ASSERT_TRUE(service && service->port() > 0);
        service->useForRequests();
        // The stage directory holds the Dll/001.dll that the library transport loads.
        // MissingTransportLibraryMeansNoAnswer shows that without it every query gets -1.
        InstallDir::set(QStringLiteral(DATELARK_STAGE_DIR));
        Events.Init();
        Groups.Init();
        ActualEvents.Init();
        Clock::reset();
        // The serial is static, so it keeps growing across tests: 0x10000001 + 0x00010001 gives
        // 0x10010002 for the first test and 0x10020003 for the second. Each new volume serial
        // gives the test a client identity, and so an account, of its own.
        static std::uint32_t serial = 0x10000001;
        VolumeSerial::setForTesting(serial += 0x00010001);
        // Drops whatever account state the previous test left behind.
        accountState() = AccountState{};
    }
    void TearDown() override
    {
        // Restores the library transport, which GadgetTransportRefreshAndScheduling switches away
        // from, and undoes the overrides set in SetUp, so the next test starts from the same
        // platform state.
        useRequestTransport(RequestTransport::Library);
        VolumeSerial::setForTesting(std::nullopt);
        InstallDir::reset();
    }

    // Confirms the phone as the Control Center does: code from the account, SMS with it, then the
    // number told to the service.
    void confirmPhone(const QString& phone)
    {
        const AccountAnswer before = QueryAccount(kControlCenterVersion, AccountHandling::ControlCenter);
        // Code 1 is success, and only then does the answer carry the confirmation code the SMS
        // must contain.
        ASSERT_EQ(before.code, 1);
        applyAccountAnswer(before, accountState());
        ASSERT_FALSE(accountState().confirmationCode.isEmpty());
        // This SMS is charged, which is why the balance reads 19 after a confirmation.
        ASSERT_EQ(SendSms(confirmationSms(phone, accountState().confirmationCode)), 1);
        UpdatePhone(phone);
        // Also stored locally, since later steps read the confirmed phone from accountState;
        // BulkSchedulingOnAWorker passes it to its worker.
        accountState().confirmedPhone = phone;
    }

    // Shared by all tests of the suite: created in SetUpTestSuite and destroyed in
    // TearDownTestSuite.
    static inline std::unique_ptr<test::ReferenceService> service;
};

TEST_F(EndToEnd, AccountQueriesOfANewAccount)
{
    // A phone set beforehand shows that applying the answer of a new account, which knows no
    // phone, clears it.
    accountState().confirmedPhone = QStringLiteral("9999999999");
    const AccountAnswer answer = QueryAccount(kControlCenterVersion, AccountHandling::ControlCenter);
    EXPECT_EQ(answer.code, 1);
    applyAccountAnswer(answer, accountState());
    EXPECT_TRUE(accountState().confirmedPhone.isEmpty());
    EXPECT_FALSE(accountState().confirmationCode.isEmpty());
    EXPECT_EQ(accountState().balance, kInitialBalance);
    EXPECT_DOUBLE_EQ(accountState().price, 1.5);
    EXPECT_TRUE(accountState().email.isEmpty());

    // The cs1 answer goes into a separate state, so its balance and price are checked on their
    // own.
    AccountState older;
    const AccountAnswer cs1 = QueryAccountCs1(kReminderWindowVersion);
    EXPECT_EQ(cs1.code, 1);
    applyAccountAnswer(cs1, older);
    EXPECT_EQ(older.balance, kInitialBalance);
    EXPECT_DOUBLE_EQ(older.price, 1.5);

    // With the StatusRefresh handling, the answer asks for a status query next and carries the
    // balance itself.
    const AccountAnswer refresh = QueryAccount(kNotifierVersion, AccountHandling::StatusRefresh);
    EXPECT_EQ(refresh.code, 1);
    EXPECT_TRUE(refresh.queryStatuses);
    EXPECT_EQ(refresh.balance, kInitialBalance);
}

TEST_F(EndToEnd, LastVersion)
{
    const VersionAnswer answer = QueryLastVersion(kControlCenterVersion, QString());
    EXPECT_EQ(answer.code, 1);
    applyLastVersionAnswer(answer, accountState());
    EXPECT_EQ(accountState().latestVersion, QStringLiteral("3.2017.0101.1"));
    // The service's configured latest version is expected to be reported as an available update.
    EXPECT_TRUE(isUpdateAvailable(accountState().latestVersion));
}

TEST_F(EndToEnd, PhoneConfirmationCostsOneSmsAndTheAccountKnowsThePhone)
{
    confirmPhone(kPhone);
    AccountState state;
    applyAccountAnswer(QueryAccount(kControlCenterVersion, AccountHandling::ControlCenter), state);
    EXPECT_EQ(state.confirmedPhone, kPhone);
    // 20 - 1: only the confirmation SMS has been charged so far.
    EXPECT_EQ(state.balance, kInitialBalance - 1);
}

TEST_F(EndToEnd, AdHocSmsIsChargedAndRefusedWithoutBalance)
{
    int count = 0;
    int segment = 0;
    // 71 Cyrillic characters take two SMS segments, so count is 2, and after sending, the balance
    // is 20 - 2 = 18.
    const QString text = QString(71, QChar(u'ж'));
    CalculateMesLength(text, count, segment);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(SendSms(adHocSms(QStringLiteral("9031112233"), text, count)), 1);
    AccountState state;
    applyAccountAnswer(QueryAccountCs1(kReminderWindowVersion), state);
    EXPECT_EQ(state.balance, kInitialBalance - 2);

    // Asking to be charged 20 segments with 18 left is refused with -2.
    EXPECT_EQ(SendSms(adHocSms(QStringLiteral("9031112233"), QStringLiteral("x"), kInitialBalance)), -2);
}

TEST_F(EndToEnd, InvoiceNumbersAndTheBackquotedEmail)
{
    // The reference service numbers invoices with tokens of 128 random bits, longer than any
    // integer the client could hold.
    const QString first = SendInvoice(50 * 1.5, 50, QStringLiteral("o'neil\"x\"@example.ru"));
    ASSERT_FALSE(first.isEmpty());
    EXPECT_GE(first.size(), 20);
    // An amount of 0 and no e-mail still get an invoice, and its number differs from the first.
    const QString second = SendInvoice(0, 100, QString());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(second, first);

    // The e-mail reached the account with its quotes turned into backquotes.
    AccountState state;
    applyAccountAnswer(QueryAccountCs1(kReminderWindowVersion), state);
    EXPECT_EQ(state.email, QStringLiteral("o`neil`x`@example.ru"));

    // Paying on the payment page (what the user's browser does) raises the balance; the page
    // shows the order, not the account's e-mail.
    const QString page = SendServiceRequest(QStringLiteral("pay=1\r\n"), paymentPageUrl(first));
    EXPECT_TRUE(page.contains(QStringLiteral("<td id=\"sms-count\">50</td>"))) << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("neil"))) << page.toStdString();
    applyAccountAnswer(QueryAccount(kControlCenterVersion, AccountHandling::ControlCenter), state);
    EXPECT_EQ(state.balance, kInitialBalance + 50);
}

TEST_F(EndToEnd, ScheduleThenStatusesQueuedThenCancel)
{
    confirmPhone(kPhone);
    const auto a = addActualEvent(20, QStringLiteral("Birthday of Ann"));
    const auto b = addActualEvent(40, QStringLiteral("Годовщина свадьбы C++ курса"));
    // confirmPhone left 19. walkBalance keeps the events the balance covers, which here is both.
    const ScheduleBatch batch = walkBalance({a, b}, accountState().balance).batch;
    ASSERT_EQ(batch.size(), 2u);

    const QString answer = SendScheduleBatch(ScheduleMode::Schedule, batch);
    ASSERT_FALSE(answer.isEmpty());
    applyBatchAnswer(ScheduleMode::Schedule, batch, answer);
    // The schedule answer lists the new SIDs joined by '|' in batch order, and applyBatchAnswer
    // stored them on a and then b.
    EXPECT_EQ(answer, a->SID + u'|' + b->SID);
    EXPECT_FALSE(a->SID.isEmpty());
    EXPECT_NE(a->SID, b->SID);

    const StatusAnswer statuses = QueryMessageStatuses();
    EXPECT_EQ(statuses.code, 1);
    ASSERT_EQ(statuses.records.size(), 2u);
    applyMessageStatuses(statuses.records, ActualEvents);
    for (const auto& event : {a, b}) {
        EXPECT_EQ(event->Status, kStatusQueued) << event->EventDescription.toStdString();
        // Only the first 10 characters, the date part, are compared: the status date must fall on
        // the scheduled sending day.
        EXPECT_EQ(event->StatusDate.left(10), event->DateConvForSMSSched().left(10));
    }
    EXPECT_EQ(statuses.records[0].sid, a->SID);
    EXPECT_EQ(statuses.records[1].sid, b->SID);
    // The service returns the SMS text with the "Reminder: " prefix and the description intact,
    // Cyrillic and "++" included.
    EXPECT_EQ(statuses.records[1].text, QStringLiteral("Reminder: Годовщина свадьбы C++ курса"));

    AccountState afterSchedule;
    applyAccountAnswer(QueryAccount(kControlCenterVersion, AccountHandling::ControlCenter), afterSchedule);
    // 20 minus 1 for the confirmation minus the batch's total cost.
    EXPECT_EQ(afterSchedule.balance, kInitialBalance - 1 - batchTotal(batch));

    const QString cancelled = SendScheduleBatch(ScheduleMode::Cancel, batch);
    ASSERT_FALSE(cancelled.isEmpty());
    applyBatchAnswer(ScheduleMode::Cancel, batch, cancelled);
    EXPECT_TRUE(a->SID.isEmpty());
    EXPECT_TRUE(b->SID.isEmpty());

    const StatusAnswer after = QueryMessageStatuses();
    EXPECT_TRUE(after.records.empty());
    // Applying an empty record list clears the statuses of the covered events.
    applyMessageStatuses(after.records, ActualEvents);
    EXPECT_TRUE(a->Status.isEmpty());
}

TEST_F(EndToEnd, DescriptionsTheWireCannotCarryAsTheyAreStillFindTheirStatus)
{
    confirmPhone(kPhone);
    // Before: "~" shifted the fields of the status answer, "|" split the record, and characters
    // outside Windows-1251 went out as "?", so these events never found their status again.
    const QStringList descriptions = {
        QStringLiteral("Встреча ~ 10:00"),     QStringLiteral("Выбор: да|нет"),
        QStringLiteral("Праздник 🎉 中秋节"), QStringLiteral("Табуляция\tвнутри"),
        QStringLiteral("Шифр &#128512; как есть"), QStringLiteral("Обычное событие"),
    };
    std::vector<TReminderEventPtr> events;
    for (const QString& description : descriptions)
        events.push_back(addActualEvent(30, description));
    // All six events must fit into the balance of 19 for the batch to keep them all.
    const ScheduleBatch batch = walkBalance(events, accountState().balance).batch;
    ASSERT_EQ(batch.size(), events.size());
    const QString answer = SendScheduleBatch(ScheduleMode::Schedule, batch);
    ASSERT_FALSE(answer.isEmpty());
    applyBatchAnswer(ScheduleMode::Schedule, batch, answer);

    const StatusAnswer statuses = QueryMessageStatuses();
    ASSERT_EQ(statuses.code, 1);
    ASSERT_EQ(statuses.records.size(), events.size());
    applyMessageStatuses(statuses.records, ActualEvents);
    QSet<QString> sids;
    for (const auto& event : events) {
        EXPECT_EQ(event->Status, kStatusQueued) << event->EventDescription.toStdString();
        EXPECT_EQ(event->StatusDate.left(10), event->DateConvForSMSSched().left(10))
            << event->EventDescription.toStdString();
        EXPECT_FALSE(event->SID.isEmpty());
        sids.insert(event->SID);
    }
    // Six distinct SIDs show that no two events were matched with the same record.
    EXPECT_EQ(sids.size(), qsizetype(events.size()));
    // The "~" comes back as "¦" in the SMS text, and the emoji and Chinese characters come back as
    // numeric character references, yet every event above still found its status.
    EXPECT_EQ(statuses.records[0].text, QStringLiteral("Reminder: Встреча ¦ 10:00"));
    EXPECT_EQ(statuses.records[2].text, QStringLiteral("Reminder: Праздник &#127881; &#20013;&#31179;&#33410;"));
}

TEST_F(EndToEnd, SingleEventScheduleAndCancelOnTheUserInterfaceThread)
{
    confirmPhone(kPhone);
    const auto event = addActualEvent(10, QStringLiteral("Meeting"));
    // singleEventMode picks Schedule for the fresh event, and Cancel after scheduling has given it
    // a SID and a status.
    ScheduleMode mode = singleEventMode(*event);
    ASSERT_EQ(mode, ScheduleMode::Schedule);
    // Runs synchronously on the test thread. Unlike applyBatchAnswer, applySingleEventAnswer also
    // sets the status to queued.
    applySingleEventAnswer(mode, *event, SendScheduleBatch(mode, {scheduleEntry(event)}));
    EXPECT_EQ(event->Status, kStatusQueued);
    EXPECT_FALSE(event->SID.isEmpty());
    const QString firstSid = event->SID;

    mode = singleEventMode(*event);
    ASSERT_EQ(mode, ScheduleMode::Cancel);
    applySingleEventAnswer(mode, *event, SendScheduleBatch(mode, {scheduleEntry(event)}));
    EXPECT_TRUE(event->Status.isEmpty());
    EXPECT_TRUE(event->SID.isEmpty());
    // The first SID is printed only if the service still lists a record after the cancel.
    EXPECT_TRUE(QueryMessageStatuses().records.empty()) << firstSid.toStdString();
}

TEST_F(EndToEnd, BulkSchedulingOnAWorker)
{
    confirmPhone(kPhone);
    const auto a = addActualEvent(5, QStringLiteral("A"));
    const auto b = addActualEvent(6, QStringLiteral("B"));
    // smsPageCandidates picks the candidates for Schedule mode before walkBalance. The walk's
    // batch goes to the worker together with the confirmed phone.
    const BalanceWalk walk = walkBalance(smsPageCandidates(ScheduleMode::Schedule, {a, b}), accountState().balance);

    BackgroundRequest<QString> request;
    request.start(bulkScheduleWork(ScheduleMode::Schedule, walk.batch, accountState().confirmedPhone));
    ASSERT_TRUE(test::eventually([&] { return !request.inFlight(); }));
    ASSERT_EQ(request.code(), 1);
    const std::optional<QString> answer = request.takeResult();
    ASSERT_TRUE(answer.has_value());
    applyBatchAnswer(ScheduleMode::Schedule, walk.batch, *answer);
    EXPECT_FALSE(a->SID.isEmpty());
    EXPECT_FALSE(b->SID.isEmpty());
    // The bulk answer sets only SIDs, and the status stays empty until a status query.
    EXPECT_TRUE(a->Status.isEmpty());
}

// The reminder window's refresh, driven the way its Timer3Timer handler drives it.
TEST_F(EndToEnd, StatusRefreshOnAWorkerPolledByTheFormTimer)
{
    confirmPhone(kPhone);
    const auto a = addActualEvent(3, QStringLiteral("Queued one"));
    const auto b = addActualEvent(4, QStringLiteral("Never scheduled"));
    // No record will name b, so the refresh has to clear this left-over status.
    b->Status = kStatusSent;  // left from an earlier refresh
    applyBatchAnswer(ScheduleMode::Schedule, {scheduleEntry(a)},
                     SendScheduleBatch(ScheduleMode::Schedule, {scheduleEntry(a)}));
    const QString sid = a->SID;
    // The SID is cleared locally, so only the status record can bring it back.
    a->SID.clear();

    // Cleared so that phone and balance can only come from the refresh: 20 - 1 for the
    // confirmation - 1 for a's SMS = 18.
    accountState() = AccountState{};
    StatusRefresh refresh(kReminderWindowVersion);
    QTimer timer3;
    PollTimer poll(&timer3, kReminderPollInterval, kStatusPollLimit);
    refresh.start();
    poll.start();
    // The ticks come a second apart; here the next one comes once the worker has finished.
    ASSERT_TRUE(test::eventually([&] { return refresh.code() != 0; }));
    // Code 1 is final, so this first manual tick ends the poll with Finished.
    ASSERT_EQ(poll.tick(refresh.code()), PollTimer::Tick::Finished);
    ASSERT_EQ(refresh.code(), 1);
    ASSERT_TRUE(refresh.apply(accountState(), ActualEvents));
    EXPECT_EQ(accountState().confirmedPhone, kPhone);
    EXPECT_EQ(accountState().balance, kInitialBalance - 2);
    EXPECT_EQ(a->Status, kStatusQueued);
    EXPECT_EQ(a->SID, sid);
    EXPECT_TRUE(b->Status.isEmpty());
    // apply reports true only the first time for one outcome.
    EXPECT_FALSE(refresh.apply(accountState(), ActualEvents));  // applied once
    ASSERT_TRUE(test::eventually([&] { return refresh.runningWorkers() == 0; }));
}

// The Control Center's chains, each request on its worker and applied by the form at its outcome.
TEST_F(EndToEnd, ControlCenterWorkers)
{
    // Ready means both: the code is no longer in flight and the worker thread is gone, so the next
    // start on the same request finds no thread running.
    const auto waitFor = [](const auto& request) {
        return test::eventually([&] { return !request.inFlight() && request.runningWorkers() == 0; });
    };

    BackgroundRequest<AccountAnswer> account;
    account.start(accountWork(kControlCenterVersion, AccountHandling::ControlCenter));
    ASSERT_TRUE(waitFor(account));
    ASSERT_EQ(account.code(), 1);
    applyAccountAnswer(*account.takeResult(), accountState());
    ASSERT_FALSE(accountState().confirmationCode.isEmpty());

    BackgroundRequest<int> codeSms;
    codeSms.start(sendSmsWork(confirmationSms(kPhone, accountState().confirmationCode)));
    ASSERT_TRUE(waitFor(codeSms));
    EXPECT_EQ(codeSms.code(), 1);

    // startUpdatePhone returns no handle, so the loop re-queries the account until the service
    // reports kPhone.
    startUpdatePhone(kPhone);
    // Nobody waits for the phone worker; the service learns the number soon after.
    ASSERT_TRUE(test::eventually([&] {
        return QueryAccount(kControlCenterVersion, AccountHandling::ControlCenter).confirmedPhone == kPhone;
    }));

    const auto event = addActualEvent(7, QStringLiteral("Сдать отчёт"));
    // Set by hand, because this test confirmed the phone through workers rather than through
    // confirmPhone.
    accountState().confirmedPhone = kPhone;
    applySingleEventAnswer(ScheduleMode::Schedule, *event, SendScheduleBatch(ScheduleMode::Schedule, {scheduleEntry(event)}));
    // Cleared so that the status query below has to restore it.
    event->Status.clear();

    // The account refresh with the chain flag set, then the statuses over Events.
    account.start(accountWork(kControlCenterVersion, AccountHandling::ControlCenter));
    ASSERT_TRUE(waitFor(account));
    applyAccountAnswer(*account.takeResult(), accountState());
    EXPECT_EQ(accountState().confirmedPhone, kPhone);
    // 20 - 1 for the confirmation code - 1 for the scheduled event = 18.
    EXPECT_EQ(accountState().balance, kInitialBalance - 2);

    BackgroundRequest<StatusAnswer> statuses;
    statuses.start(statusWork());
    ASSERT_TRUE(waitFor(statuses));
    ASSERT_EQ(statuses.code(), 1);
    // The Control Center applies statuses over Events rather than ActualEvents. addActualEvent put
    // the event in both.
    applyMessageStatuses(statuses.takeResult()->records, Events);
    EXPECT_EQ(event->Status, kStatusQueued);

    BackgroundRequest<VersionAnswer> version;
    version.start(versionWork(kControlCenterVersion, accountState().confirmedPhone));
    ASSERT_TRUE(waitFor(version));
    applyLastVersionAnswer(*version.takeResult(), accountState());
    EXPECT_EQ(accountState().latestVersion, QStringLiteral("3.2017.0101.1"));

    // In-flight value 0 and failure code -1. The amount is 100 × 1.5 = 150 for 100 SMS.
    BackgroundRequest<QString> invoice(0, -1);
    invoice.start(invoiceWork(100 * accountState().price, 100, QString()));
    ASSERT_TRUE(waitFor(invoice));
    EXPECT_EQ(invoice.code(), 1);
    EXPECT_FALSE(invoice.takeResult().value_or(QString()).isEmpty());

    // In-flight value -1 and failure code -2, so a refused send would read -2.
    BackgroundRequest<int> adHoc(-1, -2);
    adHoc.start(sendSmsWork(adHocSms(QStringLiteral("9031112233"), QStringLiteral("Hello"), 1)));
    ASSERT_TRUE(waitFor(adHoc));
    EXPECT_EQ(adHoc.code(), 1);
}

// The gadget control speaks HTTP itself instead of loading Dll/001.dll.
TEST_F(EndToEnd, GadgetTransportRefreshAndScheduling)
{
    confirmPhone(kPhone);
    const auto event = addActualEvent(2, QStringLiteral("Позвонить маме"));
    useRequestTransport(RequestTransport::Gadget);
    // Once the install directory holds no library, only the gadget's own HTTP can produce the
    // answers below.
    InstallDir::set(QStringLiteral("/nonexistent"));  // no Dll/001.dll to fall back on

    applySingleEventAnswer(ScheduleMode::Schedule, *event,
                           SendScheduleBatch(ScheduleMode::Schedule, {scheduleEntry(event)}, kPhone));
    EXPECT_FALSE(event->SID.isEmpty());
    event->Status.clear();

    const Outcome<RefreshResult> outcome = runStatusRefresh(kGadgetVersion);
    // Switched back right after the last request, before any ASSERT can end the test early.
    useRequestTransport(RequestTransport::Library);
    ASSERT_EQ(outcome.code, 1);
    AccountState state;
    // One outcome fills both the account state and the events: phone, balance 18 and the queued
    // status.
    applyStatusRefresh(outcome.result, state, ActualEvents);
    EXPECT_EQ(state.confirmedPhone, kPhone);
    EXPECT_EQ(state.balance, kInitialBalance - 2);
    EXPECT_EQ(event->Status, kStatusQueued);
}

TEST_F(EndToEnd, ServiceUnreachable)
{
    test::UnreachableService nowhere;
    accountState().confirmedPhone = kPhone;
    const AccountAnswer answer = QueryAccount(kControlCenterVersion, AccountHandling::ControlCenter);
    // While nowhere exists, the expectations show how each operation reports failure: -1 for the
    // account, cs1 and refresh queries, 0 for the version query, -2 for an SMS and an empty string
    // for an invoice.
    EXPECT_EQ(answer.code, -1);
    applyAccountAnswer(answer, accountState());
    // The failed answer also clears the phone set just above.
    EXPECT_TRUE(accountState().confirmedPhone.isEmpty());

    EXPECT_EQ(QueryAccountCs1(kReminderWindowVersion).code, -1);
    EXPECT_EQ(QueryLastVersion(kControlCenterVersion, QString()).code, 0);
    EXPECT_EQ(SendSms(adHocSms(kPhone, QStringLiteral("x"), 1)), -2);
    EXPECT_TRUE(SendInvoice(75, 50, QString()).isEmpty());
    EXPECT_EQ(runStatusRefresh(kGadgetVersion).code, -1);

    // No answer to the version query leaves its code in flight; the About page's poll gives up.
    BackgroundRequest<VersionAnswer> version;
    QTimer timer3;
    PollTimer poll(&timer3, kControlCenterPollInterval, kStatusPollLimit);
    version.start(versionWork(kControlCenterVersion, QString()));
    poll.start();
    ASSERT_TRUE(test::eventually([&] { return version.runningWorkers() == 0; }));
    PollTimer::Tick tick = PollTimer::Tick::Waiting;
    // Ticks are driven by hand after the worker is gone and the code is still 0, so the loop ends
    // only at the limit: 59 Waiting, then LimitReached on the 60th.
    while (tick == PollTimer::Tick::Waiting)
        tick = poll.tick(version.code());
    EXPECT_EQ(tick, PollTimer::Tick::LimitReached);
    EXPECT_EQ(poll.ticks(), kStatusPollLimit);

    const auto event = addActualEvent(3, QStringLiteral("A"));
    event->SID = QStringLiteral("5");
    applySingleEventAnswer(ScheduleMode::Schedule, *event, SendScheduleBatch(ScheduleMode::Schedule, {scheduleEntry(event)}));
    // The failed schedule leaves the earlier SID "5" and the empty status as they were.
    EXPECT_EQ(event->SID, QStringLiteral("5"));
    EXPECT_TRUE(event->Status.isEmpty());
}

TEST_F(EndToEnd, MissingTransportLibraryMeansNoAnswer)
{
    QTemporaryDir empty;
    // The empty temporary directory has no Dll/001.dll, so both library-transport calls report -1.
    // QTemporaryDir removes the directory when it goes out of scope.
    InstallDir::set(empty.path());
    EXPECT_EQ(QueryAccount(kControlCenterVersion, AccountHandling::ControlCenter).code, -1);
    EXPECT_EQ(runStatusRefresh(kNotifierVersion).code, -1);
}

}  // namespace
}  // namespace datelark
