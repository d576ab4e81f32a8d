// The saved index at 100,000 entries: how long a job's start takes to load it
// (read the file, check every line, fill the hash map), and how long one row's
// look-up takes (its address converted to UTF-8, then found in the map), at
// 1,000 and at 100,000 entries, to show that a row costs the same whatever the
// index's size. Target: a load well under a second. A row that is found then
// costs one stat of its file, which is not measured here. Then a run's start
// after 100 daily runs, with and without the index's compaction.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "batch/files/line_appender.h"
#include "batch/files/saved_lines.h"
#include "batch/files/saved_lists.h"
#include "core/text.h"
#include "extract/codepage.h"

namespace zorvika {
namespace {

// An address as the site lists it, of about the usual length.
std::string Address(int n) {
  return "https://cdn.video.zorvika.example/videos/2026/12/" + std::to_string(n * 7919 % 1000003) + "-" +
         std::to_string(n) + ".mp4";
}

// An index text of `entries` entries over pages of 20 rows, with Chinese file names.
std::string IndexText(int entries) {
  std::string text;
  for (int n = 0; n < entries; ++n) {
    // "第N个视频.mp4" in UTF-8.
    text += IndexLine({Address(n), std::to_string(1 + n / 20),
                       "\xE7\xAC\xAC" + std::to_string(n) + "\xE4\xB8\xAA\xE8\xA7\x86\xE9\xA2\x91.mp4",
                       200000u + static_cast<std::uint64_t>(n)});
  }
  return text;
}

std::string ReadBack(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::size_t CountLines(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

void BM_LoadIndex(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("zorvika-bench-index-" + std::to_string(entries) + ".txt");
  const std::string text = IndexText(entries);
  std::ofstream(file, std::ios::binary) << text;
  for (auto _ : state) {
    const SavedIndex index = LoadSavedIndex(file);
    if (index.entries.size() != static_cast<std::size_t>(entries)) state.SkipWithError("entries lost");
    benchmark::DoNotOptimize(index.entries.size());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
  state.counters["file_MB"] = static_cast<double>(text.size()) / 1e6;
  std::filesystem::remove(file);
}
BENCHMARK(BM_LoadIndex)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LookUpRow(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  const SavedIndex index = IndexFromText(IndexText(entries));
  // The rows of a listing as the job has them: code page 936 addresses, half
  // of them in the index.
  std::vector<Text> rows;
  std::mt19937 random(42);
  for (int i = 0; i < 4096; ++i) {
    const int n = static_cast<int>(random() % static_cast<unsigned>(entries * 2));
    rows.push_back(Text(Address(n)));
  }
  std::size_t next = 0;
  std::size_t found = 0;
  for (auto _ : state) {
    const std::string key = GbkToUtf8(rows[next++ % rows.size()]);
    found += index.entries.contains(key) ? 1 : 0;
  }
  benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_LookUpRow)->Arg(1000)->Arg(100000)->Unit(benchmark::kNanosecond);

// The index after 100 daily runs of 1,000 videos each, `relisted` of them
// listed (and saved) again from the run before, the others new; each run's
// start compacts the index when it wants it, as a job does, or never (the
// index before compaction existed). Measured: the 101st run's start (load,
// and compaction when due) and the index's size then.
void BM_StartAfterDailyRuns(benchmark::State& state) {
  const int relisted = static_cast<int>(state.range(0));
  const bool compact = state.range(1) != 0;
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("zorvika-bench-daily-" + std::to_string(relisted) + "-" +
                                      std::to_string(state.range(1)) + ".txt");
  std::filesystem::remove(file);
  const auto start = [&] {
    SavedIndex index = LoadSavedIndex(file);
    if (compact && IndexWantsCompaction(index)) {
      LineAppender(file, TornLastLine::kDrop).Rewrite(CompactIndexText);
    }
    return index;
  };
  int next = 0;  // the first video no run has listed yet
  std::vector<int> lastRun;
  for (int run = 0; run < 100; ++run) {
    start();
    std::vector<int> listed(lastRun.begin(), lastRun.begin() + std::min<std::size_t>(lastRun.size(), relisted));
    while (listed.size() < 1000) listed.push_back(next++);
    LineAppender index(file, TornLastLine::kDrop);
    for (int n : listed) index.Append(IndexLine({Address(n), std::to_string(1 + n / 20), std::to_string(n) + ".mp4", 200000}));
    lastRun = listed;
  }
  std::size_t entries = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string before = ReadBack(file);
    state.ResumeTiming();
    entries = start().entries.size();
    state.PauseTiming();
    std::ofstream(file, std::ios::binary | std::ios::trunc) << before;  // the same start each time
    state.ResumeTiming();
  }
  start();
  state.counters["live"] = static_cast<double>(entries);
  state.counters["file_MB_after"] = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
  state.counters["lines_after"] = static_cast<double>(CountLines(ReadBack(file)));
  std::filesystem::remove(file);
}
BENCHMARK(BM_StartAfterDailyRuns)
    ->ArgNames({"relisted", "compact"})
    ->Args({500, 0})
    ->Args({500, 1})
    ->Args({900, 0})
    ->Args({900, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zorvika

BENCHMARK_MAIN();
