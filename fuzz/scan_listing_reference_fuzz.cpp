// ScanListing against the scan written out plainly: every search walks the page
// one character at a time from its start (NextCharacter) and compares byte by
// byte, the number of entries is counted the same way first. The two must give
// the same entries for any page, whatever shortcuts the scan takes.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "batch/job/listing_scan.h"
#include "core/text_ops.h"
#include "fuzz_support.h"

using namespace zorvika;
using zorvika::fuzz::Require;

namespace {

const std::string_view kMarker = "\xCF\xC2\xD4\xD8\xCA\xD3\xC6\xB5";  // 下载视频

char Fold(char byte) { return (byte >= 'A' && byte <= 'Z') ? static_cast<char>(byte + 0x20) : byte; }

// FindText(page, needle, start, true), one character at a time.
int WalkFind(const Text& page, std::string_view needle, int start) {
  const int length = page.length();
  const int needleLength = static_cast<int>(needle.size());
  for (int p = start < 1 ? 1 : start; p <= length; p = NextCharacter(page, p)) {
    if (length - (p - 1) < needleLength) return -1;
    bool same = true;
    for (int i = 0; i < needleLength && same; ++i) same = Fold(page.view()[p - 1 + i]) == Fold(needle[i]);
    if (same) return p;
  }
  return -1;
}

struct Between {
  Text text;
  int position = -1;
};

// TextBetweenAt over WalkFind.
Between WalkBetween(const Text& page, std::string_view start, std::string_view end, int startPos) {
  const int startMarker = WalkFind(page, start, startPos);
  if (startMarker == -1) return Between{};
  const int valueStart = startMarker + static_cast<int>(start.size());
  const int endMarker = WalkFind(page, end, valueStart);
  if (endMarker == -1) return Between{Text(), startMarker};
  const Text value = TextMid(page, valueStart, endMarker - valueStart);
  return Between{value, startMarker + value.length()};
}

std::vector<ListingEntry> WalkScan(const Text& page) {
  int count = 0;
  for (int found = WalkFind(page, kMarker, 1); found != -1;
       found = WalkFind(page, kMarker, found + static_cast<int>(kMarker.size()))) {
    ++count;
  }
  std::vector<ListingEntry> entries;
  int pos = 0;
  for (int sequence = 1; sequence <= count; ++sequence) {
    pos = WalkFind(page, kMarker, pos);
    const Between title = WalkBetween(page, "data-text=\"", "\"", pos);
    pos = title.position + 3;
    entries.push_back({sequence, title.text, WalkBetween(page, "<a href=\"", "\"", pos).text});
  }
  return entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Text page(std::string_view(reinterpret_cast<const char*>(data), size));
  Require(ScanListing(page) == WalkScan(page), "the scan gives the entries of the plain character walk");
  return 0;
}
