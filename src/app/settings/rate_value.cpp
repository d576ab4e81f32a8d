/*
 * Reads a byte rate made of leading decimal digits, at most nine, plus at most one unit letter (k,
 * m or g in either case), with each step worth 1024.
 */
#include "app/settings/rate_value.h"

namespace zorvika {

std::optional<std::int64_t> RateValue(const std::string& value) {
  std::size_t digits = 0;
  while (digits < value.size() && value[digits] >= '0' && value[digits] <= '9') ++digits;
  // Nine digits keep std::stoll in range and keep the G product below the std::int64_t limit:
  // 999999999 * 1024^3 is about 1.07e18, under 9.2e18.
  if (digits == 0 || digits > 9 || value.size() > digits + 1) return std::nullopt;
  std::int64_t rate = std::stoll(value.substr(0, digits));
  if (value.size() == digits) return rate;
  switch (value.back()) {
    case 'k': case 'K': return rate * 1024;
    case 'm': case 'M': return rate * 1024 * 1024;
    case 'g': case 'G': return rate * 1024 * 1024 * 1024;
    default: return std::nullopt;
  }
}

}  // namespace zorvika
