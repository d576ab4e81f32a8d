#include "web/range_resume.h"

#include <charconv>

#include "web/http_rules.h"

namespace zorvika {
namespace {

// A decimal number that is the whole of `text`; none otherwise.
std::optional<std::uint64_t> WholeNumber(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

bool IsWeakEtag(std::string_view etag) { return etag.starts_with("W/"); }

// Whether `value` can be sent back in a header line as it is: a validator with
// a CR, an LF or another control byte (a tab aside) would add to or cut the
// request's lines.
bool FitsInHeaderLine(std::string_view value) {
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && byte != '\t') || byte == 0x7F) return false;
  }
  return true;
}

// A validator the next request can name: not empty and fit for a header line.
bool UsableValidator(const std::optional<std::string>& value) {
  return value && !value->empty() && FitsInHeaderLine(*value);
}

const char* ValidatorHeader(bool isEtag) { return isEtag ? "ETag" : "Last-Modified"; }

// Whether `head` names the same validator as `point`, as far as it names one of
// that kind: an answer without it does not contradict it.
bool SameValidator(const ResumePoint& point, std::string_view head) {
  const std::optional<std::string> value = HeaderValue(head, ValidatorHeader(point.validatorIsEtag));
  return !value || *value == point.validator;
}

// The first byte, last byte and total of "bytes FIRST-LAST/TOTAL".
struct ContentRange {
  std::uint64_t first = 0;
  std::uint64_t last = 0;
  std::uint64_t total = 0;
};

std::optional<ContentRange> ParseContentRange(std::string_view value) {
  if (!value.starts_with("bytes ")) return std::nullopt;
  value.remove_prefix(6);
  const std::size_t dash = value.find('-');
  const std::size_t slash = value.find('/');
  if (dash == std::string_view::npos || slash == std::string_view::npos || dash > slash) return std::nullopt;
  const auto first = WholeNumber(value.substr(0, dash));
  const auto last = WholeNumber(value.substr(dash + 1, slash - dash - 1));
  const auto total = WholeNumber(value.substr(slash + 1));
  if (!first || !last || !total) return std::nullopt;
  return ContentRange{*first, *last, *total};
}

}  // namespace

std::optional<ResumePoint> ResumePointAfter(std::string_view firstHead, std::uint64_t kept) {
  if (ParseStatusCode(firstHead) != 200) return std::nullopt;
  const std::optional<std::string> length = HeaderValue(firstHead, "Content-Length");
  const std::optional<std::uint64_t> total = length ? WholeNumber(*length) : std::nullopt;
  if (!total || kept == 0 || kept >= *total) return std::nullopt;
  const std::optional<std::string> etag = HeaderValue(firstHead, ValidatorHeader(true));
  if (UsableValidator(etag) && !IsWeakEtag(*etag)) return ResumePoint{kept, *total, *etag, true};
  const std::optional<std::string> lastModified = HeaderValue(firstHead, ValidatorHeader(false));
  if (UsableValidator(lastModified)) return ResumePoint{kept, *total, *lastModified, false};
  return std::nullopt;
}

std::string RangeRequestLines(const ResumePoint& point) {
  return "Range: bytes=" + std::to_string(point.offset) + "-\r\nIf-Range: " + point.validator;
}

RangeAnswer JudgeRangeAnswer(const ResumePoint& point, int status, std::string_view head) {
  if ((status >= 100 && status <= 199) || (status >= 300 && status <= 399)) return RangeAnswer::kNotFinal;
  if (status == 200) return RangeAnswer::kWholeBody;
  if (status != 206 || !SameValidator(point, head)) return RangeAnswer::kUnusable;
  const std::optional<std::string> rangeValue = HeaderValue(head, "Content-Range");
  const std::optional<ContentRange> range = rangeValue ? ParseContentRange(*rangeValue) : std::nullopt;
  if (!range || range->first != point.offset || range->total != point.totalLength ||
      range->last + 1 != point.totalLength) {
    return RangeAnswer::kUnusable;
  }
  const std::optional<std::string> length = HeaderValue(head, "Content-Length");
  if (length && WholeNumber(*length) != point.totalLength - point.offset) return RangeAnswer::kUnusable;
  return RangeAnswer::kContinues;
}

}  // namespace zorvika
