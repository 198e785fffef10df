#pragma once

#include <cstdint>
#include <string_view>

namespace datelark {

// A length-prefixed UTF-16 string laid out like an OLE BSTR: a 32-bit byte count, the UTF-16
// code units, a terminating 0 unit; the pointer points at the first code unit. A null pointer
// is the empty string. This is the string type of the Dll/001.dll call contract.
//
// The memory comes from the C runtime's malloc and goes back with free, so a string allocated
// inside the transport library may be released by the program that loaded it and the other
// way round; both sides live in one process with one C runtime.
using BStr = char16_t*;
using ConstBStr = const char16_t*;

// Null only when memory runs out; empty text gives a valid zero-length string.
BStr allocBStr(std::u16string_view text);
void freeBStr(BStr text);

// Length in UTF-16 code units (the stored byte count / 2); 0 for null.
std::uint32_t bstrLength(ConstBStr text);
std::u16string_view bstrView(ConstBStr text);

// Owns one BStr: frees it when it goes. release() hands the pointer over.
class OwnedBStr final {
public:
    OwnedBStr() = default;
    explicit OwnedBStr(BStr text) : text_(text) {}
    explicit OwnedBStr(std::u16string_view text) : text_(allocBStr(text)) {}
    ~OwnedBStr() { freeBStr(text_); }
    OwnedBStr(const OwnedBStr&) = delete;
    OwnedBStr& operator=(const OwnedBStr&) = delete;
    OwnedBStr(OwnedBStr&& other) noexcept : text_(other.release()) {}
    OwnedBStr& operator=(OwnedBStr&& other) noexcept;

    BStr get() const { return text_; }
    BStr* out() { return &text_; }  // for a callee that stores a new string; must be empty
    BStr release();
    std::u16string_view view() const { return bstrView(text_); }

private:
    BStr text_ = nullptr;
};

}  // namespace datelark
