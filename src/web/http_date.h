// HTTP dates as servers send them (Date, Retry-After, Last-Modified), read in
// one place: pure functions over the response's text; server input of any shape.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

namespace zorvika {

// An HTTP date in any of the three forms a recipient must accept: IMF-fixdate
// ("Sun, 06 Nov 1994 08:49:37 GMT"), RFC 850 ("Sunday, 06-Nov-94 08:49:37 GMT",
// a two-digit year more than 50 years ahead of `now` read as the century before)
// and asctime ("Sun Nov  6 08:49:37 1994"). None when the text is none of them
// or names no real day. The weekday is not checked against the date.
// ParseHttpDate("Sun, 06 Nov 1994 08:49:37 GMT", now) is 784111777 s after 1970.
std::optional<std::chrono::sys_seconds> ParseHttpDate(std::string_view text, std::chrono::sys_seconds now);

// The Last-Modified of a raw response head (the first such line) as a time,
// read by ParseHttpDate; none when the head has no such line or its value is
// no HTTP date.
// LastModified("HTTP/1.1 200 OK\r\nLast-Modified: Sun, 06 Nov 1994 08:49:37 GMT\r\n\r\n", now) is 784111777 s after 1970.
std::optional<std::chrono::sys_seconds> LastModified(std::string_view head, std::chrono::sys_seconds now);

}  // namespace zorvika
