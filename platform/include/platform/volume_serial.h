#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace datelark {

// The serial number of the system volume, from which the client identity of the web service is
// derived. On Linux the system volume is the file system mounted at "/": its serial is the first
// 32 bits of its UUID (a FAT volume's UUID is its very serial), or, when the root device has no
// UUID (containers, network roots), the file-system id that statvfs reports; 0 when neither can
// be read.
class VolumeSerial final {
public:
    static std::uint32_t read();
    // A fixed serial for tests; std::nullopt reads the machine again.
    static void setForTesting(std::optional<std::uint32_t> serial);

    // The steps of read(), separately testable.
    struct RootMount {
        unsigned major = 0;
        unsigned minor = 0;
        std::string source;  // the device as mounted ("/dev/vda1"), escapes decoded
    };
    // The mount at "/" in /proc/self/mountinfo text; the last one wins, since it covers the others.
    static std::optional<RootMount> rootMountFrom(std::string_view mountinfo);
    // The UUID whose entry in byUuidDirectory (normally /dev/disk/by-uuid) leads to the mount's device.
    static std::optional<std::string> uuidOf(const RootMount& mount, const std::string& byUuidDirectory);
    // The first eight hexadecimal digits of a UUID, dashes skipped ("1234-ABCD" gives 0x1234ABCD).
    static std::optional<std::uint32_t> serialFromUuid(std::string_view uuid);
};

}  // namespace datelark
