/*
 * Narrows UTF-8 held as Bytes to code page 936 text in one pass.
 */
#include "extract/utf8_to_gbk.h"

#include <string_view>

#include "extract/codepage.h"

namespace zorvika {

Text Utf8ToGbk(const Bytes& bytes) {
  return Utf8ToGbkText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace zorvika
