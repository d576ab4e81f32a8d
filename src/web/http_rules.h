// The HTTP rules that every transport backend follows, whatever client library
// it drives: how the request line's target is escaped, which verbs carry a body,
// how far redirects are followed, and which response head is kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/bytes.h"

namespace zorvika {

// Redirects are followed at most this many times, and only between http and https.
inline constexpr int kMaxRedirects = 20;

// A response head longer than this is not kept (the web request shows 4999 bytes at most).
inline constexpr std::size_t kMaxHeadBytes = std::size_t{1} << 20;

// Bytes a request line cannot carry as they are (controls, space, DEL and the
// bytes of two-byte characters) written as %xx with lower-case digits; every
// other byte, "%" included, stays.
// EscapeRequestTarget("/a b/\xC4\xE3?q=1") == "/a%20b/%c4%e3?q=1".
std::string EscapeRequestTarget(std::string_view target);

// The body an exchange sends for `verb`: none for GET and HEAD; POST always
// (perhaps empty, sent as "Content-Length: 0"); the other verbs only when it is
// not empty.
// BodyToSend("POST", {}) is an empty body; BodyToSend("PUT", {}) is none.
std::optional<Bytes> BodyToSend(std::string_view verb, const Bytes& body);

// The agent as a header value: cut at its first line break.
// SingleLineAgent("a\r\nX-Other: 1") == "a".
std::string SingleLineAgent(std::string_view agent);

// Whether two header names (or other protocol tokens) are equal, ASCII letters
// compared without case: EqualsIgnoringCase("Content-Length", "content-length").
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// The status code of a status line or head: ParseStatusCode("HTTP/1.1 404 Not Found\r\n...") == 404;
// 0 when the text does not start with "HTTP/" and a three-digit code.
int ParseStatusCode(std::string_view head);

// The value of the first header line named `name` (any letter case) in a raw
// head, trimmed of spaces and tabs; none when there is no such line.
// HeaderValue("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n", "content-length") == "5".
std::optional<std::string> HeaderValue(std::string_view head, std::string_view name);

// Whether a complete response head announces a content encoding that the
// request did not offer: a Content-Encoding other than "identity" on a response
// that carries the body (not 1xx or 3xx), when the request's header block has
// no Accept-Encoding line. Its body would arrive encoded, so the exchange fails.
// EncodingNotRequested("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n", "Referer: x") is true.
bool EncodingNotRequested(std::string_view head, std::string_view requestHeaderBlock);

// Follows the header lines of every response of one exchange (followed
// redirects, interim "100 Continue" answers, trailers after a chunked body) and
// keeps the head of the last response: its status line and header lines, each
// ending in CR LF whatever the server used, then the empty line. A bare CR
// inside a line becomes a space.
class ResponseHeads {
 public:
  enum class LineKind {
    kNewResponse,   // a status line: a new response begins
    kHeadComplete,  // the empty line that ends a head
    kOther,         // a header line, or a trailer line after the body
  };

  // Takes one received line, with or without its line end.
  LineKind Take(std::string_view line);

  // The last complete head, none when no head has completed or it was longer
  // than kMaxHeadBytes.
  const std::optional<std::string>& LastCompleteHead() const { return lastComplete_; }
  // Status code of the last complete head, 0 when there is none.
  int LastStatus() const { return lastComplete_ ? ParseStatusCode(*lastComplete_) : 0; }

 private:
  std::string head_;
  bool headComplete_ = false;
  bool headTooLong_ = false;
  std::optional<std::string> lastComplete_;
};

}  // namespace zorvika
