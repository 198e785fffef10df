/*
 * Derives a 32-bit serial for the volume holding the root directory. read finds the root mount in
 * /proc/self/mountinfo and looks up its UUID under /dev/disk/by-uuid, by device number or source
 * path. It then packs the UUID's first eight hex digits. If any step fails, it uses the low 32
 * bits of the root file system's statvfs id. A test override, guarded by a mutex, takes precedence
 * over all of this.
 */
#include "platform/volume_serial.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

namespace datelark {
namespace {

std::mutex& overrideMutex()
{
    static std::mutex m;
    return m;
}

std::optional<std::uint32_t>& overrideSerial()
{
    // Empty until setForTesting stores a value; read and setForTesting use it only under
    // overrideMutex.
    static std::optional<std::uint32_t> serial;
    return serial;
}

std::vector<std::string_view> splitWords(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t pos = 0;
    while (pos < line.size()) {
        // Only the space separates words, and runs of spaces give no empty words.
        const std::size_t start = line.find_first_not_of(' ', pos);
        if (start == std::string_view::npos)
            break;
        std::size_t end = line.find(' ', start);
        if (end == std::string_view::npos)
            end = line.size();
        words.push_back(line.substr(start, end - start));
        pos = end;
    }
    return words;
}

// mountinfo writes space, tab, newline and backslash in paths as "\" and three octal digits.
std::string unescapeMountField(std::string_view field)
{
    std::string text;
    text.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        // Needs three characters after the backslash. For example "\040" becomes byte 32, a space;
        // a backslash not followed by three octal digits is kept as it is.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string_view digits = field.substr(i + 1, 3);
            bool octal = true;
            int value = 0;
            for (char c : digits) {
                octal = octal && c >= '0' && c <= '7';
                value = value * 8 + (c - '0');
            }
            if (octal) {
                text.push_back(static_cast<char>(value));
                i += 3;
                continue;
            }
        }
        text.push_back(field[i]);
    }
    return text;
}

std::optional<std::pair<unsigned, unsigned>> parseDeviceNumbers(std::string_view text)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    unsigned numbers[2] = {0, 0};
    const std::string_view parts[2] = {text.substr(0, colon), text.substr(colon + 1)};
    for (int i = 0; i < 2; ++i) {
        // At most nine digits per part, so 999999999 still fits a 32-bit unsigned. Example: "8:1"
        // gives (8, 1).
        if (parts[i].empty() || parts[i].size() > 9)
            return std::nullopt;
        for (char c : parts[i]) {
            if (c < '0' || c > '9')
                return std::nullopt;
            numbers[i] = numbers[i] * 10 + unsigned(c - '0');
        }
    }
    return std::pair{numbers[0], numbers[1]};
}

std::string readWholeFile(const char* path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::uint32_t fileSystemId()
{
    struct statvfs info {};
    if (statvfs("/", &info) != 0)
        return 0;
    // Low 32 bits of f_fsid, or 0 when statvfs on "/" fails.
    return static_cast<std::uint32_t>(info.f_fsid & 0xFFFFFFFFu);
}

}  // namespace

std::optional<VolumeSerial::RootMount> VolumeSerial::rootMountFrom(std::string_view mountinfo)
{
    std::optional<RootMount> found;
    std::size_t lineStart = 0;
    while (lineStart < mountinfo.size()) {
        std::size_t lineEnd = mountinfo.find('\n', lineStart);
        if (lineEnd == std::string_view::npos)
            lineEnd = mountinfo.size();
        const std::vector<std::string_view> words = splitWords(mountinfo.substr(lineStart, lineEnd - lineStart));
        lineStart = lineEnd + 1;
        // id parent major:minor root mount-point options [optional fields...] - type source super-options
        if (words.size() < 7 || words[4] != "/")
            continue;
        // words[4] is the mount point. The optional fields vary in number, so the "-" separator is
        // searched from index 6; the source sits two words after it, past the type.
        std::size_t dash = 6;
        while (dash < words.size() && words[dash] != "-")
            ++dash;
        const auto numbers = parseDeviceNumbers(words[2]);
        if (dash + 2 >= words.size() || !numbers)
            continue;
        // Each later line mounted at / replaces the earlier find, so the last one in the file
        // wins.
        found = RootMount{numbers->first, numbers->second, unescapeMountField(words[dash + 2])};
    }
    return found;
}

std::optional<std::string> VolumeSerial::uuidOf(const RootMount& mount, const std::string& byUuidDirectory)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // Only an absolute source is compared with link targets; other sources, and those that fail to
    // resolve, leave only the device-number match.
    const fs::path source = mount.source.starts_with('/') ? fs::canonical(mount.source, error) : fs::path();
    const bool sourceResolved = !error && !source.empty();
    // An error opening or stepping through the directory ends the search with no result.
    for (fs::directory_iterator entry(byUuidDirectory, error), end; !error && entry != end; entry.increment(error)) {
        const std::string entryPath = entry->path().string();
        struct stat info {};
        // stat follows the link to the device node; a block device whose number equals the mount's
        // major:minor gives the entry's name as the UUID.
        if (::stat(entryPath.c_str(), &info) == 0 && S_ISBLK(info.st_mode)
            && info.st_rdev == makedev(mount.major, mount.minor))
            return entry->path().filename().string();
        std::error_code linkError;
        const fs::path target = fs::canonical(entry->path(), linkError);
        if (sourceResolved && !linkError && target == source)
            return entry->path().filename().string();
    }
    return std::nullopt;
}

std::optional<std::uint32_t> VolumeSerial::serialFromUuid(std::string_view uuid)
{
    std::uint32_t serial = 0;
    int digits = 0;
    for (char c : uuid) {
        if (digits == 8)
            break;
        if (c == '-')
            continue;
        int value = -1;
        if (c >= '0' && c <= '9')
            value = c - '0';
        else if (c >= 'a' && c <= 'f')
            value = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            value = c - 'A' + 10;
        // A non-hex character before the eighth digit rejects the UUID.
        if (value < 0)
            return std::nullopt;
        // Dashes are skipped: "1a2b3c4d-…" gives 0x1A2B3C4D and "1a2b" gives 0x1A2B. Nothing after
        // the eighth digit is looked at.
        serial = serial << 4 | std::uint32_t(value);
        ++digits;
    }
    if (digits == 0)
        return std::nullopt;
    return serial;
}

std::uint32_t VolumeSerial::read()
{
    {
        std::lock_guard lock(overrideMutex());
        if (overrideSerial())
            return *overrideSerial();
    }
    if (const auto mount = rootMountFrom(readWholeFile("/proc/self/mountinfo"))) {
        if (const auto uuid = uuidOf(*mount, "/dev/disk/by-uuid")) {
            if (const auto serial = serialFromUuid(*uuid))
                return *serial;
        }
    }
    return fileSystemId();
}

void VolumeSerial::setForTesting(std::optional<std::uint32_t> serial)
{
    std::lock_guard lock(overrideMutex());
    overrideSerial() = serial;
}

}  // namespace datelark
