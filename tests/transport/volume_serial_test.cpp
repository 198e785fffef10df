/*
 * Checks the pieces that yield a 32-bit volume serial: picking the root mount out of mountinfo
 * text, turning a filesystem UUID into a serial, finding which by-uuid link resolves to the root's
 * source, and the process-wide override of read(). The first three are static functions fed with
 * text or a temporary folder, so only the last test reads the real machine.
 */
#include "platform/volume_serial.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace datelark {
namespace {

TEST(VolumeSerial, RootMountIsTheLastMountAtSlash)
{
    // Two entries mount "/" here, and the later one, 25, must win. Its device numbers come from
    // the "254:3" field, and the \040 escape in its source becomes a space.
    const std::string mountinfo =
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "23 22 0:21 / /proc rw,nosuid - proc proc rw\n"
        "24 22 8:2 / /home rw shared:2 master:3 - ext4 /dev/sda2 rw\n"
        "25 22 254:3 / / rw - ext4 /dev/mapper/root\\040disk rw\n";
    const auto mount = VolumeSerial::rootMountFrom(mountinfo);
    ASSERT_TRUE(mount);
    EXPECT_EQ(mount->major, 254u);
    EXPECT_EQ(mount->minor, 3u);
    EXPECT_EQ(mount->source, "/dev/mapper/root disk");
}

TEST(VolumeSerial, NoRootMountInBrokenOrForeignText)
{
    // Each of these gives no mount: empty text, no mount at "/", a line without the " - "
    // separator that leads to the source, and a non-numeric major.
    EXPECT_FALSE(VolumeSerial::rootMountFrom(""));
    EXPECT_FALSE(VolumeSerial::rootMountFrom("23 22 0:21 / /proc rw - proc proc rw\n"));
    EXPECT_FALSE(VolumeSerial::rootMountFrom("22 1 8:1 / / rw\n"));
    EXPECT_FALSE(VolumeSerial::rootMountFrom("22 1 x:1 / / rw - ext4 /dev/sda1 rw\n"));
}

TEST(VolumeSerial, SerialFromTheFirstEightHexDigits)
{
    struct Case {
        const char* uuid;
        std::optional<std::uint32_t> serial;
    };
    // Dashes are dropped before the first eight hex digits are read, in either letter case, so
    // "1234-ABCD" gives 0x1234ABCD, and a 16-digit serial keeps its first eight. An all-zero UUID
    // yields 0, which is distinct from the nullopt of unparsable text.
    const Case cases[] = {
        {"3f1c2a4e-8b7d-4c1e-9a0b-123456789abc", 0x3f1c2a4eu},
        {"FFFFFFFF-0000-0000-0000-000000000000", 0xFFFFFFFFu},
        {"1234-ABCD", 0x1234ABCDu},  // FAT: the UUID is the volume serial
        {"0123456789ABCDEF", 0x01234567u},  // NTFS
        {"00000000-0000-0000-0000-000000000000", 0u},
        {"", std::nullopt},
        {"not-a-uuid", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VolumeSerial::serialFromUuid(c.uuid), c.serial) << c.uuid;
}

TEST(VolumeSerial, UuidOfTheEntryThatLeadsToTheRootSource)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkdir(QStringLiteral("by-uuid"));
    const QString device = dir.filePath(QStringLiteral("vda1"));
    const QString other = dir.filePath(QStringLiteral("vda2"));
    for (const QString& path : {device, other}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::link(other, dir.filePath(QStringLiteral("by-uuid/11111111-aaaa"))));
    ASSERT_TRUE(QFile::link(device, dir.filePath(QStringLiteral("by-uuid/22222222-bbbb"))));

    VolumeSerial::RootMount mount;
    mount.major = 4095;
    mount.minor = 4095;
    mount.source = device.toStdString();
    const std::string byUuid = dir.filePath(QStringLiteral("by-uuid")).toStdString();
    // Only the link whose target is the mount's source matches, so the link to vda2 is passed
    // over.
    EXPECT_EQ(VolumeSerial::uuidOf(mount, byUuid), std::optional<std::string>("22222222-bbbb"));

    mount.source = dir.filePath(QStringLiteral("elsewhere")).toStdString();
    // A source that no link leads to, and a by-uuid folder that does not exist, both give no UUID.
    EXPECT_FALSE(VolumeSerial::uuidOf(mount, byUuid));
    EXPECT_FALSE(VolumeSerial::uuidOf(mount, dir.filePath(QStringLiteral("missing")).toStdString()));
}

TEST(VolumeSerial, TestingOverrideAndTheRealReading)
{
    const std::uint32_t real = VolumeSerial::read();
    EXPECT_EQ(VolumeSerial::read(), real);  // stable between readings
    VolumeSerial::setForTesting(0x12345678u);
    EXPECT_EQ(VolumeSerial::read(), 0x12345678u);
    // The override is static state, so clearing it here keeps it from leaking into later tests.
    VolumeSerial::setForTesting(std::nullopt);
    EXPECT_EQ(VolumeSerial::read(), real);
}

}  // namespace
}  // namespace datelark
