// The wait a server asks for before the next request: the Retry-After value of a
// 429 (too many requests) or 503 (unavailable) answer, given as seconds or as an
// HTTP date. Pure functions over the answer's text; server input of any shape.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

namespace zorvika {

// Delays above this are read as this many seconds, so that no sum overflows.
inline constexpr std::chrono::seconds kLongestReadDelay{1000000000};

// A Retry-After value as a delay from `now`: decimal seconds ("120"; above
// kLongestReadDelay gives kLongestReadDelay), or an HTTP date (one in the past
// gives 0). Spaces and tabs around it are allowed. None for anything else: a
// sign, a fraction, an empty value, a malformed date.
// RetryAfterDelay("3", now) == 3 s; RetryAfterDelay("Sun, 06 Nov 1994 08:49:37 GMT", now) == 0 s today.
std::optional<std::chrono::seconds> RetryAfterDelay(std::string_view value, std::chrono::sys_seconds now);

// The wait an answer asks for: for status 429 or 503, its Retry-After (the first
// such line of `head`, the raw response head), a date counted from the answer's
// own Date line when that is readable (so a server whose clock is off still
// gets the wait it meant), else from `now`. None for other statuses and for an
// answer without a readable Retry-After.
// AskedWait(429, "HTTP/1.1 429 Too Many Requests\r\nRetry-After: 3\r\n\r\n", now) == 3 s.
std::optional<std::chrono::seconds> AskedWait(int status, std::string_view head, std::chrono::sys_seconds now);

}  // namespace zorvika
