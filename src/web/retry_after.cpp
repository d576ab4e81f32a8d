#include "web/retry_after.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "web/http_date.h"
#include "web/http_rules.h"

namespace zorvika {
namespace {

using std::chrono::seconds;
using std::chrono::sys_seconds;

std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<seconds> RetryAfterDelay(std::string_view value, sys_seconds now) {
  value = TrimSpaces(value);
  if (value.empty()) return std::nullopt;
  if (IsDigit(value.front())) {
    std::int64_t delay = 0;
    for (char c : value) {
      if (!IsDigit(c)) return std::nullopt;
      delay = delay * 10 + (c - '0');
      if (delay > kLongestReadDelay.count()) delay = kLongestReadDelay.count() + 1;  // keeps reading the digits
    }
    return seconds(std::min<std::int64_t>(delay, kLongestReadDelay.count()));
  }
  const std::optional<sys_seconds> date = ParseHttpDate(value, now);
  if (!date) return std::nullopt;
  if (*date <= now) return seconds(0);
  return std::min<seconds>(*date - now, kLongestReadDelay);
}

std::optional<seconds> AskedWait(int status, std::string_view head, sys_seconds now) {
  if (status != 429 && status != 503) return std::nullopt;
  const std::optional<std::string> value = HeaderValue(head, "Retry-After");
  if (!value) return std::nullopt;
  if (const std::optional<std::string> sent = HeaderValue(head, "Date")) {
    if (const std::optional<sys_seconds> sentAt = ParseHttpDate(*sent, now)) now = *sentAt;
  }
  return RetryAfterDelay(*value, now);
}

}  // namespace zorvika
