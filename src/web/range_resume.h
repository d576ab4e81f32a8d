// Going on with a body where an earlier transfer of it stopped: the Range
// request that asks for the rest, and whether an answer continues the same
// body. These rules hold for every transport; a transport only sends the
// request's header lines and hands over each response's head.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorvika {

// Where a cut body goes on: its first `offset` bytes are kept, and the rest is
// asked for only while the body is still the one they came from (If-Range
// with the first response's validator).
struct ResumePoint {
  std::uint64_t offset = 0;       // bytes kept, and so the first byte asked for
  std::uint64_t totalLength = 0;  // the whole body's length, as the first response announced it
  std::string validator;          // the first response's strong ETag, else its Last-Modified
  bool validatorIsEtag = true;

  friend bool operator==(const ResumePoint&, const ResumePoint&) = default;
};

// The point to go on from once `kept` bytes of the body that `firstHead`
// announced are kept. None when the body cannot be resumed safely: a status
// other than 200, no Content-Length, no validator (a weak ETag does not count,
// then Last-Modified is used; nor does one holding a control byte other than a
// tab, which the next request could not send back as one header line), or
// nothing or everything kept already.
// ResumePointAfter("HTTP/1.1 200 OK\r\nContent-Length: 10\r\nETag: \"a\"\r\n\r\n", 4)
//   == ResumePoint{4, 10, "\"a\"", true}.
std::optional<ResumePoint> ResumePointAfter(std::string_view firstHead, std::uint64_t kept);

// The header lines that ask for the rest, joined by CR LF (none after the last):
// RangeRequestLines({4, 10, "\"a\"", true}) == "Range: bytes=4-\r\nIf-Range: \"a\"".
std::string RangeRequestLines(const ResumePoint& point);

// How a response to a Range request relates to the body being resumed.
enum class RangeAnswer {
  kContinues,  // 206 with a Content-Range from the offset to the end of the same total, same validator: append
  kWholeBody,  // 200: the whole body again (the range was ignored, or the body changed): start from nothing
  kUnusable,   // any other final answer (416, a 206 that does not fit, a changed validator): ask again for the whole
  kNotFinal,   // 1xx or 3xx: an interim or redirect response; the final one follows
};

// The answer that `head` (a complete response head with status `status`) gives
// to the Range request made from `point`.
// JudgeRangeAnswer({4, 10, "\"a\"", true}, 206,
//   "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 4-9/10\r\nETag: \"a\"\r\n\r\n") == kContinues.
RangeAnswer JudgeRangeAnswer(const ResumePoint& point, int status, std::string_view head);

}  // namespace zorvika
