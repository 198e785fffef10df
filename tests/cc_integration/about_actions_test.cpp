/*
 * Tests the about-page actions, starting the updater and writing to support, over the shared
 * integration fixture. The fixture's RecordingHost and StepStarter append "save", "start <path>"
 * and "end" to one list, host.steps, so each test can check the order of saving, starting and
 * ending. MessageBoxSeam records every question and gives the answer: 0 by default, or 1 after
 * answerAlways(1), which makes the action refuse. The support tests read the address from
 * Config/service.cfg in the temporary installation and check the URL that RecordingUrlOpener
 * received.
 */
#include "integration/about_actions.h"
#include "integration_fixture.h"
#include "platform/text_file.h"
#include "service/client_identity.h"
#include "settings/name_value.h"

#include <QUrl>
#include <QUrlQuery>

namespace datelark::test {
namespace {

class AboutActionsTest : public IntegrationTest {
protected:
    // The path depends on the fixture's temporary installation, so it differs in each test.
    QString updater() const { return install.file(QStringLiteral("/DLK_Updater")); }
    // Writes a tiny script and gives its owner read, write and execute rights, so the updater
    // exists and can be started.
    void placeUpdater()
    {
        writeBytes(updater(), "#!/bin/true\n");
        QFile::setPermissions(updater(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

// This one notice is expected in two cases: when the updater file is absent, and when it is
// present but will not start.
const QString kNoUpdater = QStringLiteral("255=Извините, модуль обновления не обнаружен, но Вы можете самостоятельно "
                                          "скачать обновление программы с нашего сайта");

TEST_F(AboutActionsTest, UpdaterSavesFirstThenStartsAndEnds)
{
    placeUpdater();
    EXPECT_TRUE(StartUpdater(host, QStringLiteral("3.2017.0101.1")));
    // Saving must come before the start, and "end" follows only once the start has succeeded.
    EXPECT_EQ(host.steps, (QStringList{"save", QStringLiteral("start ") + updater(), "end"}));
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages().first(),
              QStringLiteral("0=Доступна новая версия программы: 3.2017.0101.1\n$000E9A0E=Произвести обновление?"));
    EXPECT_EQ(MessageBoxSeam::calls().first().BT, 1);
}

TEST_F(AboutActionsTest, MissingUpdaterGivesTheMessageAndTheProgramStaysOpen)
{
    EXPECT_FALSE(StartUpdater(host, QStringLiteral("3.2017.0101.1")));
    EXPECT_TRUE(host.steps.isEmpty());
    // Two messages are expected: the update question, then the missing-updater notice.
    ASSERT_EQ(messages().size(), 2);
    EXPECT_EQ(messages().last(), kNoUpdater);
    EXPECT_EQ(MessageBoxSeam::calls().last().T, 2);

    // Present but refusing to start: saved already, the message, still open.
    MessageBoxSeam::clearCalls();
    // Once the file is placed, the attempt gets past the existence check and reaches the starter.
    placeUpdater();
    // StepStarter still records the "start" step, then returns false, so the program does not end
    // and no "end" step appears.
    starter.starts = false;
    EXPECT_FALSE(StartUpdater(host, QStringLiteral("3.2017.0101.1")));
    EXPECT_EQ(host.steps, (QStringList{"save", QStringLiteral("start ") + updater()}));
    EXPECT_EQ(messages().last(), kNoUpdater);
}

TEST_F(AboutActionsTest, UpdaterIsNotStartedWhenSavingFailsOrTheAnswerIsNo)
{
    placeUpdater();
    // saveAsWhenClosing records "save" and then reports failure, so StartUpdater stops before
    // starting anything.
    host.saves = false;
    EXPECT_FALSE(StartUpdater(host, QStringLiteral("3.2017.0101.1")));
    EXPECT_EQ(host.steps, QStringList{"save"});

    host.steps.clear();
    // Answer 1 declines the question, and this happens before the save, so the step list stays
    // empty.
    MessageBoxSeam::answerAlways(1);
    EXPECT_FALSE(StartUpdater(host, QStringLiteral("3.2017.0101.1")));
    EXPECT_TRUE(host.steps.isEmpty());
}

TEST_F(AboutActionsTest, SupportMailGoesToTheConfiguredAddressWithTheEncodedSubjectAndBody)
{
    // The address is written with spaces around it; the expected mailto path has none, so the
    // value must be trimmed.
    ASSERT_TRUE(writeTextFileAtomically(install.file(QStringLiteral("/Config/service.cfg")),
                                        {"host=http://127.0.0.1:1", "Support= help@lumaris.example "}));
    WriteToSupport();
    EXPECT_EQ(messages(), QStringList{"0=Отправить электронное письмо с запросом службе поддержки?"});
    ASSERT_EQ(opener.urls.size(), 1);
    const QUrl url(opener.urls.first());
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(url.path(), QStringLiteral("help@lumaris.example"));
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("Subject"), QUrl::FullyDecoded),
              QStringLiteral("Запрос службе поддержки :: Datelark Control Center :: 3.2016.1201.3 :: ") + GetHid());
    EXPECT_EQ(query.queryItemValue(QStringLiteral("Body"), QUrl::FullyDecoded), QStringLiteral("День добрый!"));
    // No raw space may stay in the URL, so the spaces in the subject must be percent-encoded.
    EXPECT_FALSE(opener.urls.first().contains(u' '));
}

TEST_F(AboutActionsTest, SupportMailFallsBackToTheMakersAddressAndNoMeansNoMail)
{
    // This installation has no service.cfg, so the built-in fallback address is used.
    EXPECT_EQ(supportAddress(), QStringLiteral("support@lumaris.example"));
    MessageBoxSeam::answerAlways(1);
    WriteToSupport();
    EXPECT_TRUE(opener.urls.isEmpty());
}

TEST(StagedServiceConfigTest, NamesASupportAddress)
{
    // Checks the service.cfg staged with the build, not a test installation, so a release without
    // a support entry fails here.
    EXPECT_FALSE(readValue(QStringLiteral(DATELARK_STAGE_DIR "/Config/service.cfg"), QStringLiteral("support")).isEmpty());
}

}  // namespace
}  // namespace datelark::test
