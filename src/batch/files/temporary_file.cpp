#include "batch/files/temporary_file.h"

#include <atomic>
#include <cstdio>
#include <random>
#include <string>
#include <system_error>

namespace zorvika {

namespace {
constexpr std::string_view kPrefix = ".zorvika-";
constexpr std::string_view kSuffix = ".part";
}  // namespace

std::filesystem::path NewTemporaryFileName(const std::filesystem::path& folder) {
  // Drawn for every name, not once per process, so that a forked child does not
  // repeat its parent's names.
  std::random_device random;
  const unsigned long long randomPart = (static_cast<unsigned long long>(random()) << 32) | random();
  static std::atomic<unsigned long long> counter{0};
  char name[64];
  std::snprintf(name, sizeof name, "%s%016llx-%llu%s", std::string(kPrefix).c_str(), randomPart, counter++,
                std::string(kSuffix).c_str());
  return folder / name;
}

bool IsTemporaryFileName(const std::filesystem::path& name) {
  // Compared in the platform's own form of names (UTF-16 on Windows), so that a
  // name with characters of no code page needs no conversion.
  const std::filesystem::path::string_type text = name.filename().native();
  const std::filesystem::path::string_type prefix = std::filesystem::path(kPrefix).native();
  const std::filesystem::path::string_type suffix = std::filesystem::path(kSuffix).native();
  return text.size() > prefix.size() + suffix.size() && text.compare(0, prefix.size(), prefix) == 0 &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

int RemoveStaleTemporaryFiles(const std::filesystem::path& folder) {
  int removed = 0;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    if (!IsTemporaryFileName(entry->path()) || !entry->is_regular_file(error)) continue;
    if (RemoveUnlessStillWritten(entry->path())) ++removed;
  }
  return removed;
}

bool ReplaceThroughTemporaryFile(const std::filesystem::path& target, std::string_view bytes) {
  TemporaryFile next(target.parent_path());
  return next.IsOpen() && next.Write(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) &&
         next.CommitAs(target);
}

}  // namespace zorvika
