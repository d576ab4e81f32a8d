#include "batch/temporary_file.h"

#include <string>

namespace zorvika {

namespace {
constexpr std::string_view kPrefix = ".zorvika-";
constexpr std::string_view kSuffix = ".part";
}  // namespace

bool IsTemporaryFileName(const std::filesystem::path& name) {
  const std::string text = name.filename().string();
  return text.size() > kPrefix.size() + kSuffix.size() && text.compare(0, kPrefix.size(), kPrefix) == 0 &&
         text.compare(text.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0;
}

}  // namespace zorvika
