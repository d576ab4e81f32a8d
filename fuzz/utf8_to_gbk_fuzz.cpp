// Utf8ToGbk over any body bytes, malformed UTF-8 included. What it gives is
// code page 936 text made of whole characters, so reading it back and writing
// it out again gives the same bytes.
#include <cstddef>
#include <cstdint>

#include "extract/codepage.h"
#include "extract/utf8_to_gbk.h"
#include "fuzz_support.h"

using namespace zorvika;
using zorvika::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Bytes body(data, data + size);
  const Text text = Utf8ToGbk(body);
  Require(Utf16ToGbk(GbkToUtf16(text)) == text, "the result reads back as the same code page 936 text");
  return 0;
}
