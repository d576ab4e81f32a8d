// MergeCookies over any two cookie strings. Input: the kept cookie string, a
// zero byte, the cookies a server set.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/text_ops.h"
#include "fuzz_support.h"
#include "web/cookie_merge.h"

using namespace zorvika;
using zorvika::fuzz::IsAscii;
using zorvika::fuzz::Require;
using zorvika::fuzz::SplitFields;

namespace {

// The pairs of a merged string, cut at every "; ".
std::vector<std::string_view> MergedPairs(std::string_view merged) {
  std::vector<std::string_view> pairs;
  if (merged.empty()) return pairs;
  while (true) {
    const std::size_t separator = merged.find("; ");
    pairs.push_back(merged.substr(0, separator));
    if (separator == std::string_view::npos) return pairs;
    merged.remove_prefix(separator + 2);
  }
}

// On ASCII input (where no byte hides inside a two-byte character) every pair
// of the result is free of spaces, is no "=deleted" pair and comes only once.
void CheckPairs(const Text& merged) {
  const std::vector<std::string_view> pairs = MergedPairs(merged.view());
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    Require(pairs[i].find(' ') == std::string_view::npos, "no space inside a merged pair");
    Require(!pairs[i].ends_with("=deleted"), "no =deleted pair is kept");
    for (std::size_t j = 0; j < i; ++j) Require(pairs[i] != pairs[j], "no pair comes twice");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto fields = SplitFields(data, size, 2);
  Text oldCookies(fields[0]);
  Text newCookies(fields[1]);
  const Text newWithoutSpaces = RemoveSpaces(newCookies);

  const Text merged = MergeCookies(oldCookies, newCookies);

  Require(oldCookies == merged, "the merged string is stored into the kept one");
  Require(newCookies == newWithoutSpaces, "the set cookies are written back without spaces");
  if (IsAscii(fields[0]) && IsAscii(fields[1])) CheckPairs(merged);
  return 0;
}
