#include "batch/temporary_file.h"

namespace zorvika {

namespace {
constexpr std::string_view kPrefix = ".zorvika-";
constexpr std::string_view kSuffix = ".part";
}  // namespace

bool IsTemporaryFileName(const std::filesystem::path& name) {
  // Compared in the platform's own form of names (UTF-16 on Windows), so that a
  // name with characters of no code page needs no conversion.
  const std::filesystem::path::string_type text = name.filename().native();
  const std::filesystem::path::string_type prefix = std::filesystem::path(kPrefix).native();
  const std::filesystem::path::string_type suffix = std::filesystem::path(kSuffix).native();
  return text.size() > prefix.size() + suffix.size() && text.compare(0, prefix.size(), prefix) == 0 &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace zorvika
