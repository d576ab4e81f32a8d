// GatherSetCookies over any response header block.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "web/set_cookies.h"

using namespace zorvika;
using zorvika::fuzz::IsAscii;
using zorvika::fuzz::Require;

namespace {

bool OnlyWholeLineBreaks(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const bool crBeforeLf = bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n';
    const bool lfAfterCr = bytes[i] == '\n' && i > 0 && bytes[i - 1] == '\r';
    if ((bytes[i] == '\r' && !crBeforeLf) || (bytes[i] == '\n' && !lfAfterCr)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Text headers(std::string_view(reinterpret_cast<const char*>(data), size));
  const Text cookies = GatherSetCookies(headers);

  if (headers.view().find("Set-Cookie: ") == std::string_view::npos) {
    Require(cookies.empty(), "no cookies without a Set-Cookie line");
  }
  // When every CR and LF of an ASCII block is part of a CR LF, they all split
  // lines, so no line break reaches the result. (A lone CR or LF stays inside
  // its line, and removing "Set-Cookie:" between the two can join them.)
  if (IsAscii(headers.view()) && OnlyWholeLineBreaks(headers.view())) {
    Require(cookies.view().find("\r\n") == std::string_view::npos, "no line break in the cookie string");
  }
  return 0;
}
