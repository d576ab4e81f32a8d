// Utf8ToGbk against the conversion through UTF-16 (Utf8ToUtf16, which decodes
// one sequence at a time, then Utf16ToGbk): the same bytes for any body,
// whatever shortcuts the one-pass conversion takes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "extract/codepage.h"
#include "extract/utf8_to_gbk.h"
#include "fuzz_support.h"

using namespace zorvika;
using zorvika::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Bytes body(data, data + size);
  const std::string_view utf8(reinterpret_cast<const char*>(data), size);
  Require(Utf8ToGbk(body) == Utf16ToGbk(Utf8ToUtf16(utf8)), "the same bytes as through UTF-16");
  return 0;
}
