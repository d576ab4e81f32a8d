// ScanListing over any page text: one entry per download marker, numbered from
// 1, each field a piece of the page.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "batch/job/listing_scan.h"
#include "extract/extraction.h"
#include "fuzz_support.h"

using namespace zorvika;
using zorvika::fuzz::Require;

namespace {

const Text kEntryMarker("\xCF\xC2\xD4\xD8\xCA\xD3\xC6\xB5");  // 下载视频

// True when piece occurs anywhere in whole as one contiguous run of bytes; an empty piece always
// counts, since finding an empty view returns 0.
bool IsPieceOf(const Text& piece, const Text& whole) {
  return whole.view().find(piece.view()) != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The raw input bytes become the page as they are, with no decoding, so markers and quotes can
  // fall anywhere in it.
  const Text page(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::vector<ListingEntry> entries = ScanListing(page);

  Require(static_cast<int>(entries.size()) == CountOccurrences(page, kEntryMarker, false),
          "one entry per download marker");
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Numbering follows list order: the third entry must carry 3, with no gaps or repeats.
    Require(entries[i].sequence == static_cast<int>(i) + 1, "entries numbered 1, 2, 3, ...");
    Require(IsPieceOf(entries[i].rawTitle, page), "the title is a piece of the page");
    Require(IsPieceOf(entries[i].videoAddress, page), "the address is a piece of the page");
  }
  return 0;
}
