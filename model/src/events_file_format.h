#pragma once

// The few marks of the events file's format, shared by its reader and its writer.

namespace datelark::events_file_format {

inline constexpr char16_t kFieldSeparator = u'|';
inline constexpr char16_t kBrokenBar = u'\u00A6';  // stands for "|" inside a text field

}  // namespace datelark::events_file_format
