/*
 * Helpers that transport backends call on raw HTTP text: escaping a request target, choosing a
 * verb's body, cutting the agent to one line, and reading a status code or header value from a
 * response head. ResponseHeads is given every received header line in arrival order. Each status
 * line restarts its buffer, so after redirects and interim answers only the newest completed head
 * is kept. HeaderValue and EncodingNotRequested then read that kept head.
 */
#include "web/http_rules.h"

#include <algorithm>

namespace zorvika {
namespace {

// substr clamps to the text's length, so a prefix longer than the text compares unequal and never
// throws.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Only spaces and tabs are trimmed; CR and LF stay.
std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

std::string EscapeRequestTarget(std::string_view target) {
  static const char kHex[] = "0123456789abcdef";
  std::string escaped;
  escaped.reserve(target.size());
  for (const char c : target) {
    const auto byte = static_cast<unsigned char>(c);
    // Space itself is escaped. For byte 0xC4 the high nibble gives 'c' and the low nibble '4', so
    // it becomes "%c4".
    if (byte <= 0x20 || byte >= 0x7F) {
      escaped += '%';
      escaped += kHex[byte >> 4];
      escaped += kHex[byte & 0x0F];
    } else {
      escaped += c;
    }
  }
  return escaped;
}

std::optional<Bytes> BodyToSend(std::string_view verb, const Bytes& body) {
  if (verb == "GET" || verb == "HEAD") return std::nullopt;
  // POST sends even an empty body; DELETE with an empty body sends none.
  if (verb == "POST" || !body.empty()) return body;
  return std::nullopt;
}

std::string SingleLineAgent(std::string_view agent) {
  return std::string(agent.substr(0, agent.find_first_of("\r\n")));
}

int ParseStatusCode(std::string_view head) {
  if (!StartsWith(head, "HTTP/")) return 0;
  const std::size_t space = head.find(' ');
  // Three characters must follow the first space, so "HTTP/1.1 20" yields 0.
  if (space == std::string_view::npos || head.size() < space + 4) return 0;
  int code = 0;
  for (std::size_t i = space + 1; i < space + 4; ++i) {
    if (head[i] < '0' || head[i] > '9') return 0;
    code = code * 10 + (head[i] - '0');
  }
  return code;
}

std::optional<std::string> HeaderValue(std::string_view head, std::string_view name) {
  // A head with no CR LF has no header lines, so the result is none.
  std::size_t start = head.find("\r\n");  // skip the status line
  while (start != std::string_view::npos) {
    start += 2;
    const std::size_t end = head.find("\r\n", start);
    const std::string_view line = head.substr(start, end == std::string_view::npos ? end : end - start);
    const std::size_t colon = line.find(':');
    if (colon != std::string_view::npos && EqualsIgnoringCase(TrimSpaces(line.substr(0, colon)), name)) {
      return std::string(TrimSpaces(line.substr(colon + 1)));
    }
    // After the last line end is npos, which ends the loop.
    start = end;
  }
  return std::nullopt;
}

bool EncodingNotRequested(std::string_view head, std::string_view requestHeaderBlock) {
  const int statusClass = ParseStatusCode(head) / 100;
  // An unparsable head gives 0, which falls in class 0 and is still checked.
  if (statusClass == 1 || statusClass == 3) return false;
  const std::optional<std::string> encoding = HeaderValue(head, "Content-Encoding");
  if (!encoding || encoding->empty() || EqualsIgnoringCase(*encoding, "identity")) return false;
  // HeaderValue skips the first line of a head, so the block gets one in front.
  return !HeaderValue("\r\n" + std::string(requestHeaderBlock), "Accept-Encoding").has_value();
}

ResponseHeads::LineKind ResponseHeads::Take(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);

  const bool statusLine = StartsWith(line, "HTTP/");
  // Lines after a completed head are trailers and must not overwrite the kept head.
  if (headComplete_ && !statusLine) return LineKind::kOther;  // trailer after a chunked body
  if (statusLine) {
    head_.clear();
    headComplete_ = false;
    headTooLong_ = false;
  }
  if (!headTooLong_) {
    // A bare CR inside a line is read as a space, as HTTP allows, so that no
    // server can end a line early for whoever splits the head at CR LF later
    // (the cookies gathered from it are sent again in later requests).
    const std::size_t lineStart = head_.size();
    head_.append(line);
    std::replace(head_.begin() + static_cast<std::ptrdiff_t>(lineStart), head_.end(), '\r', ' ');
    head_.append("\r\n");
    headTooLong_ = head_.size() > kMaxHeadBytes;
    // Once the head is too long, later lines are skipped until the next status line.
    if (headTooLong_) head_.clear();
  }
  if (line.empty()) {
    headComplete_ = true;
    // Cleared first, so an oversized head also drops the previously kept one.
    lastComplete_.reset();
    if (!headTooLong_) lastComplete_ = head_;
    return LineKind::kHeadComplete;
  }
  return statusLine ? LineKind::kNewResponse : LineKind::kOther;
}

}  // namespace zorvika
