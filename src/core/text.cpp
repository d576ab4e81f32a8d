/*
 * Builds Text values, each cut at the first zero byte so that none is ever held.
 */
#include "core/text.h"

#include <utility>

namespace zorvika {

// A null pointer gives the empty text.
Text::Text(const char* bytes) : bytes_(bytes == nullptr ? "" : bytes) {}

Text::Text(std::string_view bytes) : bytes_(bytes.substr(0, bytes.find('\0'))) {}

void Text::Assign(std::string_view bytes) { bytes_.assign(bytes.substr(0, bytes.find('\0'))); }

// Keeps the moved storage, only shortening it at a zero byte.
Text::Text(std::string&& bytes) : bytes_(std::move(bytes)) {
  const std::size_t zero = bytes_.find('\0');
  if (zero != std::string::npos) bytes_.resize(zero);
}

}  // namespace zorvika
