#pragma once

#include <string>
#include <vector>

namespace datelark::test {

// Plain split; the service's answers keep blanks out of ":"-separated fields, so this reads them
// the way the suite's blank-aware split does.
inline std::vector<std::string> splitAnswer(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

} // namespace datelark::test
