// Text of the job (code page 936) as a run report writes it: UTF-8 that is
// always well formed, whatever bytes a site sent.
#pragma once

#include <string>

#include "core/text.h"

namespace zorvika {

// `text` in UTF-8: each character of code page 936 as the code page defines it
// (0x80 is U+20AC, 0xFF U+F8F5, user-defined pairs in the private use area);
// a lead byte without a fitting second byte, and a pair the code page leaves
// undefined, become U+FFFD. Control characters stay as they are (the JSON
// writer escapes them).
// ReportUtf8(Text("\xCF\xC2\x81")) == "\xE4\xB8\x8B\xEF\xBF\xBD" (下 then U+FFFD).
std::string ReportUtf8(const Text& text);

}  // namespace zorvika
