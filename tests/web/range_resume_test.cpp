// Going on with a cut body: when a body can be resumed, the request for the
// rest, and which answers continue it.
#include "web/range_resume.h"

#include <gtest/gtest.h>

#include <string>

namespace zorvika {
namespace {

// Builds a response head the way the functions under test read it: the status line, header lines
// that already end in CRLF, then the blank line closing the head. Head("HTTP/1.1 200 OK", "A:
// 1\r\n") gives "HTTP/1.1 200 OK\r\nA: 1\r\n\r\n".
std::string Head(const std::string& statusLine, const std::string& lines) {
  return statusLine + "\r\n" + lines + "\r\n";
}

TEST(ResumePointAfterTest, NeedsAWholeLengthAStrongValidatorAndSomethingLeft) {
  const std::string etagged = Head("HTTP/1.1 200 OK", "Content-Length: 10\r\nETag: \"a\"\r\n");
  // With a strong ETag and 4 of 10 bytes kept, the point resumes at byte 4 of a 10-byte body,
  // keeps the ETag with its quotes, and its last field is true for an ETag validator.
  EXPECT_EQ(ResumePointAfter(etagged, 4), (ResumePoint{4, 10, "\"a\"", true}));

  const std::string dated =
      Head("HTTP/1.1 200 OK", "Content-Length: 10\r\nETag: W/\"weak\"\r\nLast-Modified: Tue, 01 Dec 2026 10:00:00 GMT\r\n");
  // A weak ETag cannot vouch for a byte range, so the Last-Modified value is taken instead,
  // without its header name, and the last field becomes false.
  EXPECT_EQ(ResumePointAfter(dated, 4), (ResumePoint{4, 10, "Tue, 01 Dec 2026 10:00:00 GMT", false}));

  struct Case {
    const char* what;
    std::string head;
    std::uint64_t kept;
  };
  // Each case breaks one condition of the resumable head: the kept count must lie strictly between
  // 0 and Content-Length, the status must be 200, a length and a strong ETag or a date must be
  // present, and the validator must hold no control byte.
  const Case notResumable[] = {
      {"nothing kept", etagged, 0},
      {"everything kept", etagged, 10},
      {"more than announced", etagged, 11},
      {"no length", Head("HTTP/1.1 200 OK", "Transfer-Encoding: chunked\r\nETag: \"a\"\r\n"), 4},
      {"no validator", Head("HTTP/1.1 200 OK", "Content-Length: 10\r\n"), 4},
      {"a weak ETag alone", Head("HTTP/1.1 200 OK", "Content-Length: 10\r\nETag: W/\"a\"\r\n"), 4},
      {"not a 200", Head("HTTP/1.1 404 Not Found", "Content-Length: 10\r\nETag: \"a\"\r\n"), 4},
      {"a partial answer", Head("HTTP/1.1 206 Partial Content", "Content-Length: 10\r\nETag: \"a\"\r\n"), 4},
      // The validator goes back into the next request's header lines: a
      // control byte in it would add a line there (found by fuzzing).
      {"a lone CR in the ETag", Head("HTTP/1.1 200 OK", "Content-Length: 10\r\nETag: \"a\"\rX-Injected: 1\r\n"), 4},
      {"a lone LF in the date",
       Head("HTTP/1.1 200 OK", "Content-Length: 10\r\nLast-Modified: Tue\nX-Injected: 1\r\n"), 4},
      {"a NUL-free control byte", Head("HTTP/1.1 200 OK", "Content-Length: 10\r\nETag: \"a\x01\"\r\n"), 4},
  };
  // Every case must give no point at all rather than a point with an empty validator.
  for (const Case& c : notResumable) EXPECT_EQ(ResumePointAfter(c.head, c.kept), std::nullopt) << c.what;
}

TEST(RangeRequestLinesTest, AskForTheRestIfStillTheSameBody) {
  // "bytes=4-" asks for everything from byte 4 to the end; If-Range makes the server send the
  // whole body instead once the validator no longer matches. The two lines are joined by CRLF with
  // no trailing break.
  EXPECT_EQ(RangeRequestLines(ResumePoint{4, 10, "\"a\"", true}), "Range: bytes=4-\r\nIf-Range: \"a\"");
}

TEST(JudgeRangeAnswerTest, OnlyAFitting206Continues) {
  // The point expects bytes 100 through 999 of a 1000-byte body under ETag "v1".
  const ResumePoint point{100, 1000, "\"v1\"", true};
  struct Case {
    const char* what;
    int status;
    std::string lines;
    RangeAnswer answer;
  };
  // Only a 206 whose Content-Range is exactly bytes 100-999/1000 continues; a Content-Length, if
  // present, must be 900, and a repeated ETag must match. A 200 starts the body over even under
  // another ETag, 1xx and 3xx answers are not final, and every other case is unusable.
  const Case cases[] = {
      {"the rest", 206, "Content-Range: bytes 100-999/1000\r\nContent-Length: 900\r\nETag: \"v1\"\r\n",
       RangeAnswer::kContinues},
      {"the rest, no validator repeated", 206, "Content-Range: bytes 100-999/1000\r\n", RangeAnswer::kContinues},
      {"the whole body", 200, "Content-Length: 1000\r\nETag: \"v1\"\r\n", RangeAnswer::kWholeBody},
      {"a changed body, whole", 200, "Content-Length: 1200\r\nETag: \"v2\"\r\n", RangeAnswer::kWholeBody},
      {"a redirect first", 302, "Location: /other\r\n", RangeAnswer::kNotFinal},
      {"continue first", 100, "", RangeAnswer::kNotFinal},
      {"not satisfiable", 416, "Content-Range: bytes */1000\r\n", RangeAnswer::kUnusable},
      {"another start", 206, "Content-Range: bytes 101-999/1000\r\n", RangeAnswer::kUnusable},
      {"another total", 206, "Content-Range: bytes 100-1199/1200\r\n", RangeAnswer::kUnusable},
      {"not up to the end", 206, "Content-Range: bytes 100-499/1000\r\n", RangeAnswer::kUnusable},
      {"a length that does not match", 206, "Content-Range: bytes 100-999/1000\r\nContent-Length: 10\r\n",
       RangeAnswer::kUnusable},
      {"a changed ETag", 206, "Content-Range: bytes 100-999/1000\r\nETag: \"v2\"\r\n", RangeAnswer::kUnusable},
      {"no Content-Range", 206, "Content-Length: 900\r\n", RangeAnswer::kUnusable},
      {"garbled Content-Range", 206, "Content-Range: bytes 100-x/1000\r\n", RangeAnswer::kUnusable},
      {"unknown total", 206, "Content-Range: bytes 100-999/*\r\n", RangeAnswer::kUnusable},
      {"an error page", 500, "Content-Length: 10\r\n", RangeAnswer::kUnusable},
  };
  for (const Case& c : cases) {
    // The status goes in twice, as the argument and in the head's first line, so both agree for
    // every case.
    const std::string head = Head("HTTP/1.1 " + std::to_string(c.status) + " X", c.lines);
    EXPECT_EQ(JudgeRangeAnswer(point, c.status, head), c.answer) << c.what;
  }
}

TEST(JudgeRangeAnswerTest, ALastModifiedValidatorIsComparedWithLastModified) {
  // A false last field marks the validator as a Last-Modified date, so a 206 continues only when
  // its own Last-Modified equals it; a later date means the body changed.
  const ResumePoint point{100, 1000, "Tue, 01 Dec 2026 10:00:00 GMT", false};
  const std::string range = "Content-Range: bytes 100-999/1000\r\n";
  EXPECT_EQ(JudgeRangeAnswer(point, 206,
                             Head("HTTP/1.1 206 X", range + "Last-Modified: Tue, 01 Dec 2026 10:00:00 GMT\r\n")),
            RangeAnswer::kContinues);
  EXPECT_EQ(JudgeRangeAnswer(point, 206,
                             Head("HTTP/1.1 206 X", range + "Last-Modified: Wed, 02 Dec 2026 10:00:00 GMT\r\n")),
            RangeAnswer::kUnusable);
}

}  // namespace
}  // namespace zorvika
