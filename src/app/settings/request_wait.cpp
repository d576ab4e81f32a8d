/*
 * Parses the pause between requests. ParseRequestWait splits the text at its first dash and hands
 * each side to ParseSeconds. ParseSeconds checks the digits, turns the whole and fractional
 * seconds into microseconds, and refuses anything above kLongestRequestWaitSeconds.
 */
#include "app/settings/request_wait.h"

namespace zorvika {
namespace {

// The seconds `text` names in microseconds; none unless it is digits with an
// optional fraction, at most kLongestRequestWaitSeconds.
std::optional<std::chrono::microseconds> ParseSeconds(std::string_view text) {
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  const auto allDigits = [](std::string_view part) {
    return part.find_first_not_of("0123456789") == std::string_view::npos;
  };
  // An empty whole part refuses ".5" and an empty fraction after a point refuses "1.". allDigits
  // passes an empty fraction, so a plain "1" is accepted.
  if (whole.empty() || !allDigits(whole) || !allDigits(fraction) ||
      (point != std::string_view::npos && fraction.empty())) {
    return std::nullopt;
  }
  std::int64_t seconds = 0;
  for (char digit : whole) {
    seconds = seconds * 10 + (digit - '0');
    // Checking inside the loop stops a long run of digits before `seconds` can overflow.
    if (seconds > kLongestRequestWaitSeconds) return std::nullopt;
  }
  std::int64_t micros = 0;
  std::int64_t scale = 100000;
  // Each fraction digit adds its place value in microseconds: "25" gives 2 * 100000 + 5 * 10000 =
  // 250000. Once `scale` reaches 0, any further digits are dropped.
  for (std::size_t i = 0; i < fraction.size() && scale > 0; ++i, scale /= 10) micros += (fraction[i] - '0') * scale;
  const std::chrono::microseconds total = std::chrono::seconds(seconds) + std::chrono::microseconds(micros);
  // A whole part of exactly 3600 gets through the loop, so "3600.5" is refused only here.
  if (total > std::chrono::seconds(kLongestRequestWaitSeconds)) return std::nullopt;
  return total;
}

}  // namespace

std::optional<RequestSpacing> ParseRequestWait(std::string_view text) {
  // Only the first dash splits. "1-2-3" hands "2-3" to ParseSeconds, which refuses it as not
  // digits, and "-1" leaves an empty left side.
  const std::size_t dash = text.find('-');
  const std::optional<std::chrono::microseconds> least = ParseSeconds(text.substr(0, dash));
  if (!least) return std::nullopt;
  if (dash == std::string_view::npos) return RequestSpacing{*least, *least};
  const std::optional<std::chrono::microseconds> most = ParseSeconds(text.substr(dash + 1));
  if (!most || *most < *least) return std::nullopt;
  return RequestSpacing{*least, *most};
}

}  // namespace zorvika
