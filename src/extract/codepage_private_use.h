// The characters Windows' code page 936 defines beyond glibc's CP936: every free
// cell of the two-byte range (the user-defined areas first) in order onto the
// private use area U+E000 to U+E864, and the byte 0xFF as U+F8F5. The iconv
// backend answers from here, so both platforms convert every byte alike.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zorvika {

// The private use unit of a one-byte or two-byte form glibc leaves undefined;
// nullopt for every other form. PrivateUseUnitOfForm("\xAA\xA1") == u'\uE000';
// PrivateUseUnitOfForm("\xA1\x40") == u'\uE4C6'; PrivateUseUnitOfForm("\xFF") == u'\uF8F5';
// PrivateUseUnitOfForm("\xCF\xC2") == std::nullopt.
std::optional<char16_t> PrivateUseUnitOfForm(std::string_view form);

// The form of a unit PrivateUseUnitOfForm gives; empty for every other unit.
// PrivateUseFormOfUnit(u'\uE000') == "\xAA\xA1"; PrivateUseFormOfUnit(u'\uE865') == "".
std::string PrivateUseFormOfUnit(char16_t unit);

}  // namespace zorvika
