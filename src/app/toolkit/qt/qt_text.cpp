/*
 * Converts between code page 936 text and QString by way of a UTF-16 string, and swaps CR LF and
 * LF line ends.
 */
#include "app/toolkit/qt/qt_text.h"

#include <string>
#include <string_view>

#include "extract/codepage.h"

namespace zorvika {

QString ToQString(const Text& text) {
  const std::u16string utf16 = GbkToUtf16(text);
  return QString::fromUtf16(utf16.data(), static_cast<qsizetype>(utf16.size()));
}

Text ToGbk(const QString& text) {
  // QString::size() counts UTF-16 code units, so it matches the length of the utf16() buffer.
  return Utf16ToGbk(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                        static_cast<std::size_t>(text.size())));
}

QString ToWidgetLines(const Text& text) { return ToQString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

Text FromWidgetLines(const QString& text) {
  // QString::replace works in place, so the const argument is copied first.
  QString lines = text;
  return ToGbk(lines.replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
}

}  // namespace zorvika
