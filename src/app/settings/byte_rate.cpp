/*
 * Parses a byte rate in steps. It strips one k/m suffix to choose the unit, splits at the first
 * '.', and checks that both parts are digits. It then builds the whole bytes with an overflow
 * check before scaling by the unit, and adds the fraction's bytes. A result of zero is refused.
 */
#include "app/settings/byte_rate.h"

#include <limits>

namespace zorvika {

std::optional<std::int64_t> ParseByteRate(std::string_view text) {
  std::int64_t unit = 1;
  if (!text.empty()) {
    switch (text.back()) {
      case 'k': case 'K': unit = 1024; break;
      case 'm': case 'M': unit = 1024 * 1024; break;
      default: break;
    }
    // For "5k", unit becomes 1024 and the text left to parse is "5".
    if (unit != 1) text.remove_suffix(1);
  }
  // A second '.' lands in the fraction and fails the digit check, so "1.2.3" is refused.
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  const auto allDigits = [](std::string_view part) {
    return part.find_first_not_of("0123456789") == std::string_view::npos;
  };
  // Refuses "" and ".5" (empty whole part), "1." (empty fraction), and signs or spaces anywhere.
  if (whole.empty() || !allDigits(whole) || !allDigits(fraction) ||
      (point != std::string_view::npos && fraction.empty())) {
    return std::nullopt;
  }
  constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
  std::int64_t bytes = 0;
  for (char digit : whole) {
    const std::int64_t value = digit - '0';
    // The check comes before the multiply, so bytes * 10 + value never exceeds the int64 maximum.
    if (bytes > (kMost - value) / 10) return std::nullopt;
    bytes = bytes * 10 + value;
  }
  if (bytes > kMost / unit) return std::nullopt;
  bytes *= unit;
  // The fraction's bytes: each digit adds unit / 10^i; exact for k and m up to
  // 20 digits, beyond which they add nothing.
  std::int64_t scale = unit;
  std::int64_t numerator = 0;
  std::int64_t denominator = 1;
  for (char digit : fraction) {
    // Digits stop being read before numerator * scale could overflow. The later digits are too
    // small to add a byte.
    if (denominator > std::numeric_limits<std::int64_t>::max() / 100 / scale) break;
    numerator = numerator * 10 + (digit - '0');
    denominator *= 10;
  }
  // For "1.5m": 1048576 whole bytes, plus numerator 5 * 1048576 / denominator 10 = 524288, gives
  // 1572864.
  const std::int64_t fractionBytes = numerator * scale / denominator;
  if (bytes > kMost - fractionBytes) return std::nullopt;
  bytes += fractionBytes;
  // "0.0001k" gives 1 * 1024 / 10000 = 0 bytes, so it is refused like "0".
  if (bytes == 0) return std::nullopt;
  return bytes;
}

}  // namespace zorvika
