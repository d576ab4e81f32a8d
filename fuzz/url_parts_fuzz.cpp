// The address split over any address, with every option of UrlHost: both
// methods (levels left out, or any number of levels), rootOnly and keepPort.
// Input: the number of levels, a zero byte, the address.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "fuzz_support.h"
#include "web/url_parts.h"

using namespace zorvika;
using zorvika::fuzz::FieldAsInteger;
using zorvika::fuzz::IsAscii;
using zorvika::fuzz::Require;
using zorvika::fuzz::SplitFields;

namespace {

bool HasUpperCase(std::string_view bytes) {
  for (char c : bytes) {
    if (c >= 'A' && c <= 'Z') return true;
  }
  return false;
}

// On ASCII addresses (where no byte hides inside a two-byte character) the host
// is in lower case, and without keepPort it holds no port.
void CheckHost(const Text& url, bool keepPort, const Text& host) {
  if (!IsAscii(url.view())) return;
  Require(!HasUpperCase(host.view()), "the host is in lower case");
  if (!keepPort) Require(host.view().find(':') == std::string_view::npos, "without keepPort the port is cut off");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto fields = SplitFields(data, size, 2);
  const int levels = FieldAsInteger(fields[0]);
  const Text url(fields[1]);

  for (bool rootOnly : {false, true}) {
    for (bool keepPort : {false, true}) {
      CheckHost(url, keepPort, UrlHost(url, rootOnly, keepPort));
      CheckHost(url, keepPort, UrlHost(url, rootOnly, keepPort, levels));
    }
  }

  UrlPort(url);

  const Text path = UrlPath(url);
  Require(!path.empty() && path.view().front() == '/', "the path starts with /");
  Require(path == Text("/") || url.view().ends_with(path.view()), "the path is the end of the address");
  return 0;
}
