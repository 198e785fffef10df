/*
 * Checks that the machine identity comes from the volume serial. The high and low 16-bit halves
 * are each written in decimal, padded on the right with zeros to five digits, and joined by a
 * dash; for example, (12345 << 16) | 99 gives "12345-99000". Each case forces the serial and
 * compares both GetHid and hidFromSerial.
 */
#include "service/client_identity.h"

#include "platform/volume_serial.h"

#include <gtest/gtest.h>

namespace datelark {
namespace {

class GetHidTest : public ::testing::Test {
protected:
    // Resetting to std::nullopt brings back the real serial, so a forced value cannot reach the
    // next test, which reads the real one.
    void TearDown() override { VolumeSerial::setForTesting(std::nullopt); }
};

TEST_F(GetHidTest, PadsEachHalfOnTheRight)
{
    struct Case {
        std::uint32_t serial;
        const char* hid;
    };
    const Case cases[] = {
        {0x00000000u, "00000-00000"},
        {0xFFFFFFFFu, "65535-65535"},
        {(10u << 16) | 1u, "10000-10000"},
        {(4660u << 16) | 43981u, "46600-43981"},
        {(7u << 16) | 0u, "70000-00000"},
        {(12345u << 16) | 99u, "12345-99000"},
    };
    for (const Case& c : cases) {
        VolumeSerial::setForTesting(c.serial);
        EXPECT_EQ(GetHid(), QLatin1String(c.hid)) << std::hex << c.serial;
        EXPECT_EQ(hidFromSerial(c.serial), QLatin1String(c.hid));
    }
}

TEST_F(GetHidTest, TheMachinesOwnIdentityHasTheServiceForm)
{
    const QString hid = GetHid();
    EXPECT_EQ(hid.size(), 11);
    EXPECT_EQ(hid[5], u'-');
    for (int i : {0, 1, 2, 3, 4, 6, 7, 8, 9, 10})
        EXPECT_TRUE(hid[i].isDigit()) << hid.toStdString();
    EXPECT_EQ(GetHid(), hid);  // the same for every request
}

}  // namespace
}  // namespace datelark
