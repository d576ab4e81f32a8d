// Speed of ScanListing over listing pages of code page 936 markup, mostly ASCII
// tags with Chinese titles: one of the size the site serves at most (10 MiB,
// 20,000 entries), one of 43 MB beside its yardstick, one memmem pass counting the
// download marker over the same buffer (target: ScanListing at most 2 x that).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "batch/job/listing_scan.h"

namespace zorvika {
namespace {

const char kMarker[] = "\xCF\xC2\xD4\xD8\xCA\xD3\xC6\xB5";  // 下载视频

// A listing page's size and number of entries.
struct PageShape {
  int entries;
  std::size_t bytes;
};
constexpr PageShape kLargestServed{20000, 10u * 1024 * 1024};
constexpr PageShape kLarge{82000, 43u * 1000 * 1000};

// A Chinese title of 8 to 20 characters from the first level of GB2312
// (first byte 0xB0-0xD7, second byte 0xA1-0xFE), chosen by a fixed sequence.
std::string ChineseTitle(std::uint32_t& seed) {
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  std::string title;
  const std::uint32_t characters = 8 + next() % 13;
  for (std::uint32_t i = 0; i < characters; ++i) {
    title.push_back(static_cast<char>(0xB0 + next() % 0x28));
    title.push_back(static_cast<char>(0xA1 + next() % 0x5E));
  }
  return title;
}

// The listing page, built directly in code page 936. Each entry is padded with a
// description paragraph so that the whole page comes to shape.bytes.
std::string ListingPage(PageShape shape) {
  const std::string marker = kMarker;
  const std::size_t bytesPerEntry = shape.bytes / shape.entries;
  std::uint32_t seed = 20240611;
  std::string page;
  page.reserve(shape.bytes + 4096);
  for (int n = 1; n <= shape.entries; ++n) {
    const std::string id = std::to_string(n);
    const std::string title = ChineseTitle(seed);
    std::string entry = "<li class=\"video-item\" data-id=\"" + id +
                        "\"><div class=\"thumb\"><a class=\"cover\" href=\"/v/" + id +
                        "\"><img src=\"https://img.example.com/thumbs/2024/06/" + id +
                        ".jpg\" alt=\"\"></a></div>"
                        "<div class=\"meta\"><span class=\"views\">12.3k</span><span class=\"time\">03:21</span>"
                        "</div><button class=\"dl\" type=\"button\">" + marker +
                        "</button><span class=\"title\" data-text=\"" + title + "\">" + title +
                        "</span><a href=\"https://cdn.example.com/videos/2024/06/" + id +
                        ".mp4\" class=\"go\">&gt;</a><p class=\"desc\">";
    const std::string close = "</p></li>\n";
    if (entry.size() + close.size() < bytesPerEntry) entry.append(bytesPerEntry - entry.size() - close.size(), 'x');
    page += entry + close;
  }
  if (page.size() < shape.bytes) page.append(shape.bytes - page.size(), ' ');
  return page;
}

// The pages, built once for all the cases that share them.
const Text& PageOf(PageShape shape) {
  static const Text largestServed(ListingPage(kLargestServed));
  static const Text large(ListingPage(kLarge));
  return shape.entries == kLargestServed.entries ? largestServed : large;
}

void RunScanListing(benchmark::State& state, PageShape shape) {
  const Text& page = PageOf(shape);
  int entries = 0;
  for (auto _ : state) {
    entries = 0;
    ScanListing(page, [&entries](const ListingEntry& entry) {
      benchmark::DoNotOptimize(entry.videoAddress.c_str());
      ++entries;
      return true;
    });
  }
  if (entries != shape.entries) state.SkipWithError("the page did not yield all its entries");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * page.length());
  state.counters["page_MB"] = page.length() / 1e6;
  state.counters["MB_per_s"] =
      benchmark::Counter(static_cast<double>(page.length()) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ScanListing(benchmark::State& state) { RunScanListing(state, kLargestServed); }
BENCHMARK(BM_ScanListing)->Unit(benchmark::kMillisecond);

void BM_ScanListing43MB(benchmark::State& state) { RunScanListing(state, kLarge); }
BENCHMARK(BM_ScanListing43MB)->Unit(benchmark::kMillisecond);

// The yardstick: one memmem pass over the same 43 MB page counting the marker.
void BM_Memmem43MB(benchmark::State& state) {
  const Text& page = PageOf(kLarge);
  const std::size_t markerLength = std::strlen(kMarker);
  int count = 0;
  for (auto _ : state) {
    count = 0;
    const char* at = page.c_str();
    const char* const end = at + page.length();
    while (const void* hit = memmem(at, static_cast<std::size_t>(end - at), kMarker, markerLength)) {
      ++count;
      at = static_cast<const char*>(hit) + markerLength;
    }
    benchmark::DoNotOptimize(count);
  }
  if (count != kLarge.entries) state.SkipWithError("memmem did not count all the markers");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * page.length());
}
BENCHMARK(BM_Memmem43MB)->Unit(benchmark::kMillisecond);

// A malformed page: 100,000 download markers (5 MB) and no data-text attribute
// at all, so every pass is sent back to the same searches. Target: as fast per
// byte as a well-formed page, far below a second.
void BM_ScanListingWithoutTitles(benchmark::State& state) {
  const std::string marker = "\xCF\xC2\xD4\xD8\xCA\xD3\xC6\xB5";  // 下载视频
  std::string bytes = "<a href=\"/top\">top</a>";
  while (bytes.size() < 5000000) bytes += "<li><b>" + marker + "</b><a href=\"/v/x\">go</a></li>\n";
  const Text page(std::move(bytes));
  std::size_t entries = 0;
  for (auto _ : state) entries = ScanListing(page).size();
  if (entries < 100000) state.SkipWithError("the page did not yield 100,000 entries");
  state.counters["entries"] = static_cast<double>(entries);
  state.counters["MB_per_s"] =
      benchmark::Counter(static_cast<double>(page.length()) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ScanListingWithoutTitles)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zorvika

BENCHMARK_MAIN();
