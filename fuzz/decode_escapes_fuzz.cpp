// DecodeEscapes over any title: %uXXXX, \uXXXX, %XX, script escapes, quotes and
// line breaks in any mix must decode without a fault; plain text stays as it is.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "extract/escape_decoding.h"
#include "fuzz_support.h"

using namespace zorvika;
using zorvika::fuzz::Require;

namespace {

// Printable ASCII with nothing that starts an escape, quotes or breaks a line,
// and without "{$}", which the decoding uses to carry CR LF through and so
// turns into CR LF wherever it stands.
bool IsPlainText(std::string_view bytes) {
  for (char c : bytes) {
    if (c < 0x20 || c > 0x7E || c == '%' || c == '\\' || c == '\'') return false;
  }
  return bytes.find("{$}") == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Text title(std::string_view(reinterpret_cast<const char*>(data), size));
  const Text decoded = DecodeEscapes(title);
  if (IsPlainText(title.view())) {
    Require(decoded == title, "plain ASCII text decodes to itself");
  }
  return 0;
}
