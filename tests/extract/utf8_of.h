// UTF-8 form of one code point, for building test input without the converter
// under test.
#pragma once

#include <string>

namespace zorvika::testing_utf8 {

// Utf8Of(0x4E0B) == "\xE4\xB8\x8B".
inline std::string Utf8Of(char32_t codePoint) {
  std::string utf8;
  if (codePoint < 0x80) {
    utf8 += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    utf8 += static_cast<char>(0xC0 | codePoint >> 6);
    utf8 += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    utf8 += static_cast<char>(0xE0 | codePoint >> 12);
    utf8 += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
    utf8 += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    utf8 += static_cast<char>(0xF0 | codePoint >> 18);
    utf8 += static_cast<char>(0x80 | (codePoint >> 12 & 0x3F));
    utf8 += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
    utf8 += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
  return utf8;
}

}  // namespace zorvika::testing_utf8
