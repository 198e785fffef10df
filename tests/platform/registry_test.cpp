/*
 * Tests Registry, a store of keys written as backslash paths, each with named values and a default
 * value shown as @, kept in registry.ini in a vendor subfolder of XDG_CONFIG_HOME. The fixture
 * points the store at a folder under a temporary directory and clears that in TearDown. With the
 * override cleared, the store follows XDG_CONFIG_HOME and XDG_CONFIG_DIRS again. Writes go only to
 * the user's file, while reads also take values missing from it out of the system-wide files,
 * which are searched in order. The tests cover key spelling, escaping, noisy hand-written files,
 * concurrent writers, unwritable folders and the merging of system-wide files.
 */
#include "platform/registry.h"
#include "scoped_environment.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <vector>

namespace datelark {
namespace {

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The vendor folder does not exist yet, so the first write must create it.
        Registry::setFolderForTesting(dir.path() + QStringLiteral("/Lumaris"));
    }
    void TearDown() override { Registry::setFolderForTesting({}); }

    QTemporaryDir dir;
};

TEST_F(RegistryTest, MissingFileReadsAsEmptyRegistry)
{
    EXPECT_FALSE(Registry::value(installationKey()).has_value());
    EXPECT_FALSE(Registry::keyExists(QStringLiteral("Software")));
    // An empty key path stands for the root, and subkeys of it are the top-level keys.
    EXPECT_TRUE(Registry::subkeys({}).isEmpty());
}

TEST_F(RegistryTest, InstallationFolderIsTheDefaultValueOfItsKey)
{
    // The trailing slash is dropped, and the folder becomes the default value of the installation
    // key.
    ASSERT_TRUE(registerInstallationFolder(QStringLiteral("/opt/Мои программы/Datelark/")));
    EXPECT_EQ(Registry::value(QStringLiteral("software\\lumaris\\dlk")),
              QStringLiteral("/opt/Мои программы/Datelark"));
    const QString text = QString::fromUtf8(test::readBytes(Registry::filePath()));
    // Each key is written as a bracketed section named by its path, and the default value as @
    // with the text in quotes. Non-ASCII text is written as UTF-8, not escaped.
    EXPECT_TRUE(text.contains(QStringLiteral("[Software\\Lumaris\\DLK]\n@=\"/opt/Мои программы/Datelark\"")))
        << text.toStdString();
}

TEST_F(RegistryTest, KeyPathsIgnoreCaseAndSeparatorForms)
{
    // Forward slashes count as separators, and a trailing separator is dropped.
    ASSERT_TRUE(Registry::setValue(QStringLiteral("Software/Classes\\CLSID\\"), QStringLiteral("X"), QStringLiteral("1")));
    // Case, a leading separator and doubled separators make no difference to which key is meant.
    for (const char* form : {"SOFTWARE\\classes\\clsid", "\\Software\\Classes\\CLSID", "software//classes/clsid"})
        EXPECT_EQ(Registry::value(QString::fromLatin1(form), QStringLiteral("x")), QStringLiteral("1")) << form;
    // Parents exist and keep the case first written.
    EXPECT_EQ(Registry::subkeys({}), QStringList{QStringLiteral("Software")});
    // A parent key keeps the spelling from its first write, not from the query.
    EXPECT_EQ(Registry::subkeys(QStringLiteral("software")), QStringList{QStringLiteral("Classes")});
}

TEST_F(RegistryTest, ClassRegistrationWithNamedValuesAndTreeDelete)
{
    const QString clsid = QStringLiteral("Software\\Classes\\CLSID\\{0A1B2C3D-0000-4000-8000-000000000001}");
    // An empty value name addresses the key's default value.
    ASSERT_TRUE(Registry::setValue(clsid, {}, QStringLiteral("DLK_Gadget Control")));
    ASSERT_TRUE(Registry::setValue(clsid + QStringLiteral("\\InprocServer32"), {}, QStringLiteral("/opt/d/DLK_GadgetProj1.so")));
    ASSERT_TRUE(Registry::setValue(clsid + QStringLiteral("\\InprocServer32"), QStringLiteral("ThreadingModel"),
                                   QStringLiteral("Apartment")));
    // createKey makes a key with no values, and the file still keeps it, since Control is listed
    // below.
    ASSERT_TRUE(Registry::createKey(clsid + QStringLiteral("\\Control")));
    ASSERT_TRUE(registerInstallationFolder(QStringLiteral("/opt/d")));

    // A fresh read of the file sees everything, keys without values included.
    const RegistryTree tree = Registry::read();
    EXPECT_EQ(tree.value(clsid + QStringLiteral("\\InprocServer32"), QStringLiteral("threadingmodel")),
              QStringLiteral("Apartment"));
    QStringList subkeys = tree.subkeys(clsid);
    // Sorted, because the order of subkeys is not part of what is checked.
    subkeys.sort();
    EXPECT_EQ(subkeys, (QStringList{QStringLiteral("Control"), QStringLiteral("InprocServer32")}));
    // The default value and ThreadingModel count as two value names.
    EXPECT_EQ(Registry::valueNames(clsid + QStringLiteral("\\InprocServer32")).size(), 2);

    // deleteKeyTree removes the key and all keys below it, but leaves its parent and unrelated
    // keys.
    ASSERT_TRUE(Registry::deleteKeyTree(clsid));
    EXPECT_FALSE(Registry::keyExists(clsid));
    EXPECT_FALSE(Registry::keyExists(clsid + QStringLiteral("\\InprocServer32")));
    EXPECT_TRUE(Registry::keyExists(QStringLiteral("Software\\Classes\\CLSID")));
    EXPECT_EQ(Registry::value(installationKey()), QStringLiteral("/opt/d"));
    // Deleting what is not there succeeds and changes nothing.
    EXPECT_TRUE(Registry::deleteKeyTree(clsid));
    EXPECT_TRUE(Registry::deleteValue(installationKey(), QStringLiteral("none")));
}

TEST_F(RegistryTest, ValuesWithQuotesBackslashesAndLineBreaksSurviveTheFile)
{
    // The texts include quotes, backslashes, CR and LF, lines shaped like a section header or a
    // default-value line, an empty string and a trailing backslash. The value names hold blanks
    // and quotes, and are read back in different case.
    const std::vector<QString> texts = {
        QStringLiteral("C:\\Program Files\\Datelark"), QStringLiteral("say \"hi\""), QStringLiteral("two\nlines\r\n"),
        QStringLiteral("[not a section]"), QStringLiteral("@=\"x\""), QString(), QStringLiteral("ends with \\")};
    for (std::size_t i = 0; i < texts.size(); ++i)
        ASSERT_TRUE(Registry::setValue(QStringLiteral("Software\\Test"), QStringLiteral("v%1 \"q\"").arg(i), texts[i]));
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(Registry::value(QStringLiteral("Software\\Test"), QStringLiteral("V%1 \"Q\"").arg(i)), texts[i]) << i;
}

TEST_F(RegistryTest, DeleteValueKeepsTheKeyAndOtherValues)
{
    ASSERT_TRUE(Registry::setValue(QStringLiteral("K"), QStringLiteral("a"), QStringLiteral("1")));
    ASSERT_TRUE(Registry::setValue(QStringLiteral("K"), QStringLiteral("b"), QStringLiteral("2")));
    // Both the key and the value name are matched without regard to case.
    ASSERT_TRUE(Registry::deleteValue(QStringLiteral("k"), QStringLiteral("A")));
    EXPECT_FALSE(Registry::value(QStringLiteral("K"), QStringLiteral("a")).has_value());
    EXPECT_EQ(Registry::value(QStringLiteral("K"), QStringLiteral("b")), QStringLiteral("2"));
}

TEST_F(RegistryTest, HandWrittenFileWithNoiseIsReadForWhatItHolds)
{
    QDir().mkpath(Registry::folder());
    // The file has CRLF line ends, a ';' comment, a value before any section, a line that is no
    // value, an unterminated name and blanks around a valid line. Only @ and Lang survive, which
    // is why two names are expected.
    test::writeBytes(Registry::filePath(), QByteArrayLiteral("; comment\r\n"
                                                             "\"orphan\"=\"no section\"\r\n"
                                                             "[Software\\Lumaris\\DLK]\r\n"
                                                             "@=\"/home/u/Datelark\"\r\n"
                                                             "garbage line\r\n"
                                                             "\"unterminated=\"x\r\n"
                                                             "  \"Lang\"=\"ru\"  \r\n"));
    EXPECT_EQ(Registry::value(installationKey()), QStringLiteral("/home/u/Datelark"));
    EXPECT_EQ(Registry::value(installationKey(), QStringLiteral("lang")), QStringLiteral("ru"));
    EXPECT_EQ(Registry::valueNames(installationKey()).size(), 2);
}

TEST_F(RegistryTest, RootFolderFollowsXdgConfigHome)
{
    // The override is cleared so that the folder comes from the environment.
    Registry::setFolderForTesting({});
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
    // The file sits in a vendor subfolder of XDG_CONFIG_HOME and is named registry.ini.
    EXPECT_EQ(Registry::filePath(), dir.path() + QStringLiteral("/Lumaris/registry.ini"));
    // A relative XDG_CONFIG_HOME is ignored, and the folder falls back to .config in the home
    // folder.
    qputenv("XDG_CONFIG_HOME", "relative/ignored");
    EXPECT_TRUE(Registry::folder().endsWith(QStringLiteral("/.config/Lumaris")));
    // XDG_CONFIG_HOME is put back by hand, because this test does not use the fixture for it.
    if (saved.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", saved);
}

TEST_F(RegistryTest, ConcurrentWritersOfDifferentValuesLoseNone)
{
    std::vector<QThread*> threads;
    for (int t = 0; t < 4; ++t) {
        // Each of four threads writes ten values of its own under its own key. Every change is a
        // read-modify-write of the whole file, so unserialized writers would drop each other's
        // values, and all ten per key must remain.
        threads.push_back(QThread::create([t] {
            for (int i = 0; i < 10; ++i)
                Registry::setValue(QStringLiteral("Software\\T%1").arg(t), QStringLiteral("v%1").arg(i), QString::number(i));
        }));
        threads.back()->start();
    }
    for (QThread* thread : threads) {
        thread->wait();
        // QThread::create hands over ownership, so each thread is deleted once it has finished.
        delete thread;
    }
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(Registry::valueNames(QStringLiteral("Software\\T%1").arg(t)).size(), 10) << t;
}

TEST_F(RegistryTest, UnwritableFolderFailsAndReportsIt)
{
    // A plain file sits where the folder's parent should be, so the folder can never be created
    // and the write must fail.
    QFile blocker(dir.path() + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Registry::setFolderForTesting(dir.path() + QStringLiteral("/file/Lumaris"));
    EXPECT_FALSE(registerInstallationFolder(QStringLiteral("/opt/d")));
}

TEST_F(RegistryTest, SystemWideFilesOfXdgConfigDirsFillWhatTheUsersFileLacks)
{
    // The user's own file as the desktop finds it, and two system-wide folders, the first first.
    Registry::setFolderForTesting({});
    test::ScopedEnvironment environment;
    environment.set("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("home"))));
    environment.set("XDG_CONFIG_DIRS", QFile::encodeName(dir.filePath(QStringLiteral("first")) + u':'
                                                         + dir.filePath(QStringLiteral("second"))));
    // Each system-wide folder is listed in XDG_CONFIG_DIRS order and holds registry.ini in the
    // vendor subfolder.
    EXPECT_EQ(Registry::systemFilePaths(), (QStringList{dir.filePath(QStringLiteral("first/Lumaris/registry.ini")),
                                                        dir.filePath(QStringLiteral("second/Lumaris/registry.ini"))}));
    for (const char* folder : {"first/Lumaris", "second/Lumaris"})
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QString::fromLatin1(folder))));
    test::writeBytes(dir.filePath(QStringLiteral("first/Lumaris/registry.ini")),
                     "[Software\\Lumaris\\DLK]\n@=\"/usr/lib/datelark\"\n"
                     "[Software\\Classes\\CLSID\\{4EAB}\\InprocServer32]\n@=\"/usr/lib/datelark/x.ocx\"\n"
                     "\"ThreadingModel\"=\"Apartment\"\n");
    test::writeBytes(dir.filePath(QStringLiteral("second/Lumaris/registry.ini")),
                     "[Software\\Lumaris\\DLK]\n@=\"/opt/second\"\n\"Only\"=\"second\"\n");

    // For a value in both files the first wins, yet the second still supplies values the first
    // lacks, such as Only.
    EXPECT_EQ(Registry::value(installationKey()), QStringLiteral("/usr/lib/datelark"));
    EXPECT_EQ(Registry::value(installationKey(), QStringLiteral("only")), QStringLiteral("second"));
    EXPECT_TRUE(Registry::keyExists(QStringLiteral("Software\\Classes\\CLSID\\{4EAB}")));
    // Software gets two subkeys, since keys from the two files are merged into one tree.
    EXPECT_EQ(Registry::subkeys(QStringLiteral("Software")).size(), 2);

    // The user's own value wins, also under a key the user's file holds only as a parent of another.
    ASSERT_TRUE(Registry::setValue(QStringLiteral("Software\\Classes\\CLSID\\{4EAB}\\InprocServer32"),
                                   QStringLiteral("threadingmodel"), QStringLiteral("Both")));
    // This puts the installation key into the user's file only as a parent, with no default value,
    // so reading that value still falls through to the first system-wide file.
    ASSERT_TRUE(Registry::setValue(QStringLiteral("Software\\Lumaris\\DLK\\Sub"), QStringLiteral("x"), QStringLiteral("1")));
    EXPECT_EQ(Registry::value(installationKey()), QStringLiteral("/usr/lib/datelark"));
    EXPECT_EQ(Registry::value(QStringLiteral("Software\\Classes\\CLSID\\{4EAB}\\InprocServer32"),
                              QStringLiteral("ThreadingModel")),
              QStringLiteral("Both"));
    // Once the user's file has its own default value, it replaces the system-wide one.
    ASSERT_TRUE(registerInstallationFolder(QStringLiteral("/home/u/Datelark")));
    EXPECT_EQ(Registry::value(installationKey()), QStringLiteral("/home/u/Datelark"));

    // Writing never copies a system-wide value into the user's file, and removing one the user's
    // file does not hold changes no file.
    const QString own = QString::fromUtf8(test::readBytes(Registry::filePath()));
    EXPECT_FALSE(own.contains(QStringLiteral("x.ocx"))) << own.toStdString();
    EXPECT_FALSE(own.contains(QStringLiteral("second"))) << own.toStdString();
    // A value held only in a system-wide file cannot be deleted: the call succeeds, yet the value
    // stays visible.
    EXPECT_TRUE(Registry::deleteValue(installationKey(), QStringLiteral("Only")));
    EXPECT_EQ(Registry::value(installationKey(), QStringLiteral("only")), QStringLiteral("second"));

    // Without the variable the folder is /etc/xdg; relative entries are ignored.
    environment.set("XDG_CONFIG_DIRS", "relative:also/relative");
    // Relative entries are dropped, and when none remain, /etc/xdg is used.
    EXPECT_EQ(Registry::systemFilePaths(), QStringList{QStringLiteral("/etc/xdg/Lumaris/registry.ini")});
    environment.unset("XDG_CONFIG_DIRS");
    EXPECT_EQ(Registry::systemFilePaths(), QStringList{QStringLiteral("/etc/xdg/Lumaris/registry.ini")});
}

TEST_F(RegistryTest, TestFolderAloneSeesNoSystemWideFile)
{
    // A test's own registry must not see an installed package's.
    EXPECT_TRUE(Registry::systemFilePaths().isEmpty());
    // A folder given here holds registry.ini directly, without the vendor subfolder.
    Registry::setSystemFoldersForTesting({dir.filePath(QStringLiteral("system"))});
    EXPECT_EQ(Registry::systemFilePaths(), QStringList{dir.filePath(QStringLiteral("system/registry.ini"))});
    Registry::setSystemFoldersForTesting({});
    // Clearing the list goes back to no system-wide files while the test folder override stays
    // set.
    EXPECT_TRUE(Registry::systemFilePaths().isEmpty());
}

}  // namespace
}  // namespace datelark
