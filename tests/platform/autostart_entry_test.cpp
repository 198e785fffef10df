/*
 * Tests AutostartEntry, which writes, reads back and removes a desktop-entry file in the autostart
 * folder under XDG_CONFIG_HOME, and decides whether a program starts at login. The fixture points
 * XDG_CONFIG_HOME at a fresh temporary folder in SetUp, and restores or unsets it in TearDown, so
 * every test begins with no user entry. The tests cover the Exec line written for a program and
 * its arguments and how it is quoted. They also cover which existing files count as installed, how
 * Exec values are split and unescaped, and how a user's entry overrides or hides a system-wide one
 * of the same name found through XDG_CONFIG_DIRS.
 */
#include "platform/autostart_entry.h"
#include "scoped_environment.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace datelark {
namespace {

// Points XDG_CONFIG_HOME at a temporary folder for the test.
class AutostartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // qgetenv gives a null array when the variable is unset. TearDown relies on this to tell
        // "unset" apart from "set to empty".
        saved = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
    }
    void TearDown() override
    {
        if (saved.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", saved);
    }

    QTemporaryDir dir;
    QByteArray saved;
    // Fields are built before SetUp runs, so this entry exists before XDG_CONFIG_HOME is changed.
    // The path() check below holds only because the folder is looked up when asked, not fixed at
    // construction.
    AutostartEntry entry{QStringLiteral("DLK_Notifer")};
};

TEST_F(AutostartTest, InstallWritesAValidEntryThatReadsBack)
{
    // The temporary folder has no autostart subfolder yet, and the test never creates one, so
    // install must make it itself.
    EXPECT_FALSE(entry.installed());
    EXPECT_EQ(entry.path(), dir.path() + QStringLiteral("/autostart/DLK_Notifer.desktop"));
    ASSERT_TRUE(entry.install(QStringLiteral("/opt/Datelark/DLK_Notifer"), QStringLiteral("Datelark Notifer")));
    const QString text = QString::fromUtf8(test::readBytes(entry.path()));
    // Keys are searched with a newline on both sides, so every line, the last one included, must
    // end in a newline.
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nType=Application\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nName=Datelark Notifer\n")));
    // A path with no blanks or reserved characters is written bare, without quotes.
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=/opt/Datelark/DLK_Notifer\n")));
    // A fresh reader finds it.
    EXPECT_EQ(AutostartEntry(QStringLiteral("DLK_Notifer")).program(), QStringLiteral("/opt/Datelark/DLK_Notifer"));

    ASSERT_TRUE(entry.remove());
    EXPECT_FALSE(QFile::exists(entry.path()));
    EXPECT_FALSE(entry.installed());
    // Removing an entry that is already gone still reports success.
    EXPECT_TRUE(entry.remove());
}

TEST_F(AutostartTest, PathsWithBlanksAndReservedCharactersAreQuotedAndReadBack)
{
    struct Case {
        QString program;
        QString execLine;
    };
    const Case cases[] = {
        {QStringLiteral("/home/u/Мои программы/DLK_Notifer"), QStringLiteral("Exec=\"/home/u/Мои программы/DLK_Notifer\"")},
        {QStringLiteral("/opt/a$b/DLK_Notifer"), QStringLiteral("Exec=\"/opt/a\\\\$b/DLK_Notifer\"")},
        {QStringLiteral("/opt/back\\slash/DLK_Notifer"), QStringLiteral("Exec=\"/opt/back\\\\\\\\slash/DLK_Notifer\"")},
        {QStringLiteral("/opt/100%/DLK_Notifer"), QStringLiteral("Exec=/opt/100%%/DLK_Notifer")},
        {QStringLiteral("/opt/say \"x\"/DLK_Notifer"), QStringLiteral("Exec=\"/opt/say \\\\\"x\\\\\"/DLK_Notifer\"")},
    };
    // The same entry is installed again in each case, so install overwrites an existing file and
    // program() rereads it each time.
    for (const Case& c : cases) {
        ASSERT_TRUE(entry.install(c.program, QStringLiteral("Datelark Notifer")));
        const QString text = QString::fromUtf8(test::readBytes(entry.path()));
        EXPECT_TRUE(text.contains(c.execLine + u'\n')) << text.toStdString();
        EXPECT_EQ(entry.program(), c.program);
    }
}

TEST_F(AutostartTest, ArgumentsFollowTheProgramEachQuotedOnItsOwn)
{
    // Each argument is quoted on its own and only when it needs it: the one with blanks gets
    // quotes, while x stays bare.
    ASSERT_TRUE(entry.install(QStringLiteral("/opt/Datelark/DLK_GadgetHost"), QStringLiteral("Datelark"),
                              {QStringLiteral("/home/u/Мои программы/dlk.gadget"), QStringLiteral("x")}));
    const QString text = QString::fromUtf8(test::readBytes(entry.path()));
    EXPECT_TRUE(text.contains(
        QStringLiteral("\nExec=/opt/Datelark/DLK_GadgetHost \"/home/u/Мои программы/dlk.gadget\" x\n")))
        << text.toStdString();
    // program() gives only the first word of Exec, never the arguments.
    EXPECT_EQ(entry.program(), QStringLiteral("/opt/Datelark/DLK_GadgetHost"));
}

TEST_F(AutostartTest, HiddenSwitchedOffOrBrokenEntriesDoNotCountAsInstalled)
{
    // Each file exists, yet none counts as installed: one is hidden, one is switched off by the
    // GNOME key, one has an unterminated quote, one has an empty Exec, and one lacks the [Desktop
    // Entry] group.
    const char* texts[] = {
        "[Desktop Entry]\nType=Application\nExec=/opt/DLK_Notifer\nHidden=true\n",
        "[Desktop Entry]\nType=Application\nExec=/opt/DLK_Notifer\nX-GNOME-Autostart-enabled=false\n",
        "[Desktop Entry]\nType=Application\nExec=\"/opt/unterminated\n",
        "[Desktop Entry]\nType=Application\nExec=\n",
        "[Other Group]\nExec=/opt/DLK_Notifer\n",
    };
    // writeBytes does not make folders, so the autostart folder is created first.
    QDir().mkpath(AutostartEntry::folder());
    for (const char* text : texts) {
        test::writeBytes(entry.path(), QByteArray(text));
        EXPECT_FALSE(entry.installed()) << text;
    }
    // The comment line is skipped, and Exec is taken from [Desktop Entry] only, never from the
    // later action group. The --x argument and the %U field code are dropped, leaving the program.
    test::writeBytes(entry.path(), "# comment\n[Desktop Entry]\nExec=/opt/DLK_Notifer --x %U\n[Desktop Action y]\nExec=z\n");
    EXPECT_EQ(entry.program(), QStringLiteral("/opt/DLK_Notifer"));
}

TEST(AutostartExecTest, SplittingFollowsTheQuotingRules)
{
    // Runs of blanks separate words, quotes group a word, and outside quotes a backslash is kept
    // as it is.
    EXPECT_EQ(AutostartEntry::splitExec(QStringLiteral("a  \"b c\" d\\e")), (QStringList{"a", "b c", "d\\e"}));
    // Inside quotes, a backslash before a quote or before a backslash yields that character.
    EXPECT_EQ(AutostartEntry::splitExec(QStringLiteral("\"x\\\"y\\\\z\"")), QStringList{"x\"y\\z"});
    // An unterminated quote makes the whole split fail instead of returning partial words.
    EXPECT_FALSE(AutostartEntry::splitExec(QStringLiteral("\"open")).has_value());
    EXPECT_EQ(AutostartEntry::unescapeValue(QStringLiteral("a\\sb\\\\c\\n")), QStringLiteral("a b\\c\n"));
}

TEST_F(AutostartTest, UsersOwnEntryOverridesTheSystemWideOneOfTheSameName)
{
    test::ScopedEnvironment environment;
    // The first listed folder does not exist, so the lookup must go on to the next folder instead
    // of stopping.
    environment.set("XDG_CONFIG_DIRS", QFile::encodeName(dir.filePath(QStringLiteral("none")) + u':'
                                                         + dir.filePath(QStringLiteral("xdg"))));
    const AutostartEntry reminder(QStringLiteral("ru.lumaris.Datelark.Reminder"));
    EXPECT_FALSE(reminder.systemPath().has_value());
    EXPECT_FALSE(reminder.startsAtLogin());

    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("xdg/autostart"))));
    const QString system = dir.filePath(QStringLiteral("xdg/autostart/ru.lumaris.Datelark.Reminder.desktop"));
    // desktopEntry returns the text of an entry file, which here stands in as the system-wide one.
    test::writeBytes(system, AutostartEntry::desktopEntry(QStringLiteral("/usr/lib/datelark/DLK"), QStringLiteral("Datelark")).toUtf8());
    EXPECT_EQ(reminder.systemPath(), system);
    // A system-wide entry alone makes the program start at login, while installed() looks only at
    // the user's own file.
    EXPECT_TRUE(reminder.startsAtLogin());
    EXPECT_FALSE(reminder.installed());  // the user has no entry of their own

    // hide writes a user entry of the same name with Hidden=true, which masks the system-wide one
    // without editing it.
    ASSERT_TRUE(reminder.hide(QStringLiteral("Datelark")));
    const QString text = QString::fromUtf8(test::readBytes(reminder.path()));
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nHidden=true\n"))) << text.toStdString();
    EXPECT_FALSE(reminder.startsAtLogin());
    EXPECT_TRUE(QFile::exists(system));  // the system's entry is never touched

    ASSERT_TRUE(reminder.remove());
    // Removing the user's hiding entry uncovers the system-wide one again.
    EXPECT_TRUE(reminder.startsAtLogin());

    // A system-wide entry switched off in itself starts nothing either.
    test::writeBytes(system, "[Desktop Entry]\nType=Application\nName=D\nExec=/usr/lib/datelark/DLK\n"
                             "X-GNOME-Autostart-enabled=false\n");
    // The GNOME switch in the system-wide file is honoured just as it is in a user's file.
    EXPECT_FALSE(reminder.startsAtLogin());
}

}  // namespace
}  // namespace datelark
