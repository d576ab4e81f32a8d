/*
 * Converts code page 936 bytes to UTF-8 one character at a time. ASCII bytes are copied as they
 * are. Single high bytes and well-formed pairs go through the codepage helpers. Malformed or
 * undefined pairs become U+FFFD, so the output is always well formed.
 */
#include "app/run_report/report_text.h"

#include "extract/codepage.h"

namespace zorvika {
namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD

bool IsLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }
bool IsTrailByte(unsigned char byte) { return byte >= 0x40 && byte <= 0xFE && byte != 0x7F; }

}  // namespace

std::string ReportUtf8(const Text& text) {
  const std::string& bytes = text.bytes();
  std::string utf8;
  utf8.reserve(bytes.size() * 3 / 2);
  for (std::size_t i = 0; i < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 0x80) {
      utf8 += static_cast<char>(byte);
      ++i;
      continue;
    }
    if (!IsLeadByte(byte)) {  // 0x80 and 0xFF stand alone in the code page
      utf8 += GbkToUtf8(Text(bytes.substr(i, 1)));
      ++i;
      continue;
    }
    // A lead byte at the end, or one followed by a byte that cannot be a trail byte, uses up only
    // itself. The next byte is then read afresh: "\x81\x30" gives U+FFFD then "0".
    if (i + 1 >= bytes.size() || !IsTrailByte(static_cast<unsigned char>(bytes[i + 1]))) {
      utf8 += kReplacement;
      ++i;
      continue;
    }
    const std::u16string character = GbkToUtf16(Text(bytes.substr(i, 2)));
    // A result of "?" is taken as the converter's mark for a pair it leaves undefined, and is
    // replaced.
    if (character == u"?") {
      utf8 += kReplacement;
    } else {
      utf8 += Utf16ToUtf8(character);
    }
    i += 2;
  }
  return utf8;
}

}  // namespace zorvika
