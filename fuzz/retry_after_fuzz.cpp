// The wait a 429 or 503 answer asks for, over any Retry-After value and any
// response head: the value as seconds or an HTTP date, and the head's Date;
// the same dates as a Last-Modified.
// Input: the value, a zero byte, the head.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz_support.h"
#include "web/http_date.h"
#include "web/retry_after.h"

using namespace zorvika;
using zorvika::fuzz::Require;
using zorvika::fuzz::SplitFields;

namespace {

// A fixed moment, so that a crash reproduces: 2026-12-13 03:00:00 UTC.
const std::chrono::sys_seconds kNow{std::chrono::seconds(1797130800)};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto fields = SplitFields(data, size, 2);

  const std::optional<std::chrono::seconds> delay = RetryAfterDelay(fields[0], kNow);
  if (delay) {
    Require(*delay >= std::chrono::seconds(0), "a delay is never negative");
    Require(*delay <= kLongestReadDelay, "a delay is at most kLongestReadDelay");
  }
  if (const std::optional<std::chrono::sys_seconds> date = ParseHttpDate(fields[0], kNow)) {
    // A date reads as the wait until it, whatever its form.
    const std::chrono::seconds until =
        *date <= kNow ? std::chrono::seconds(0) : std::min<std::chrono::seconds>(*date - kNow, kLongestReadDelay);
    Require(delay == until, "a date's delay is the time until it");
  }

  for (int status : {200, 429, 503}) {
    const std::optional<std::chrono::seconds> wait = AskedWait(status, fields[1], kNow);
    if (status == 200) Require(!wait, "only 429 and 503 ask for a wait");
    if (wait) Require(*wait >= std::chrono::seconds(0) && *wait <= kLongestReadDelay, "a wait is within bounds");
  }
  // The value inside a head of its own.
  const std::string head = "HTTP/1.1 429 Too Many Requests\r\nRetry-After: " + std::string(fields[0]) + "\r\n\r\n";
  AskedWait(429, head, kNow);
  // The same value as a Last-Modified, and the head as a response's head.
  LastModified("HTTP/1.1 200 OK\r\nLast-Modified: " + std::string(fields[0]) + "\r\n\r\n", kNow);
  LastModified(fields[1], kNow);
  return 0;
}
