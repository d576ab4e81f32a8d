// The HTTP rules shared by the transport backends: escaping of the request
// target, which verbs carry a body, status codes, header values and the
// response head kept across redirects, interim answers and trailers.
#include "web/http_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zorvika {
namespace {

TEST(HttpRules, EscapeRequestTargetEncodesOnlyWhatARequestLineCannotCarry) {
  EXPECT_EQ(EscapeRequestTarget("/a b/\xC4\xE3?q=1&r=%41"), "/a%20b/%c4%e3?q=1&r=%41");
  EXPECT_EQ(EscapeRequestTarget(std::string("/\x01\x7F\t", 4)), "/%01%7f%09");
  EXPECT_EQ(EscapeRequestTarget("/video/7"), "/video/7");
}

TEST(HttpRules, BodyToSendFollowsTheVerb) {
  const Bytes some{'a', '=', '1'};
  struct Case {
    const char* verb;
    Bytes body;
    std::optional<Bytes> sent;
  };
  const Case cases[] = {
      {"GET", some, std::nullopt},  {"HEAD", some, std::nullopt}, {"POST", {}, Bytes{}},
      {"POST", some, some},         {"PUT", {}, std::nullopt},    {"PUT", some, some},
      {"DELETE", {}, std::nullopt}, {"OPTIONS", some, some},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BodyToSend(c.verb, c.body), c.sent) << c.verb << " with " << c.body.size() << " bytes";
  }
}

TEST(HttpRules, SingleLineAgentEndsAtTheFirstLineBreak) {
  EXPECT_EQ(SingleLineAgent("Agent/1\r\nX-Other: 1"), "Agent/1");
  EXPECT_EQ(SingleLineAgent("Agent/1\nX"), "Agent/1");
  EXPECT_EQ(SingleLineAgent("Agent/1"), "Agent/1");
}

TEST(HttpRules, ParseStatusCodeReadsThreeDigitsAfterTheVersion) {
  EXPECT_EQ(ParseStatusCode("HTTP/1.1 404 Not Found\r\n\r\n"), 404);
  EXPECT_EQ(ParseStatusCode("HTTP/1.0 200\r\n"), 200);
  EXPECT_EQ(ParseStatusCode("HTTP/1.1 2x0 OK"), 0);
  EXPECT_EQ(ParseStatusCode("ICY 200 OK"), 0);
  EXPECT_EQ(ParseStatusCode("HTTP/1.1 20"), 0);
  EXPECT_EQ(ParseStatusCode(""), 0);
}

TEST(HttpRules, HeaderValueFindsTheFirstLineOfThatNameInAnyCase) {
  const std::string head =
      "HTTP/1.1 200 OK\r\nContent-Length:  5 \r\ncontent-length: 9\r\nContent-Encoding: gzip\r\n\r\n";
  EXPECT_EQ(HeaderValue(head, "CONTENT-LENGTH"), "5");
  EXPECT_EQ(HeaderValue(head, "content-encoding"), "gzip");
  EXPECT_EQ(HeaderValue(head, "Content-Type"), std::nullopt);
  // The status line is not a header line.
  EXPECT_EQ(HeaderValue("HTTP/1.1 200 OK\r\n\r\n", "HTTP/1.1 200 OK"), std::nullopt);
}

TEST(ResponseHeads, KeepsTheLastCompleteHeadWithCrLfLineEnds) {
  ResponseHeads heads;
  EXPECT_EQ(heads.Take("HTTP/1.1 302 Found\r\n"), ResponseHeads::LineKind::kNewResponse);
  EXPECT_EQ(heads.Take("Location: /b\n"), ResponseHeads::LineKind::kOther);
  EXPECT_EQ(heads.Take("\r\n"), ResponseHeads::LineKind::kHeadComplete);
  EXPECT_EQ(heads.LastCompleteHead(), "HTTP/1.1 302 Found\r\nLocation: /b\r\n\r\n");

  heads.Take("HTTP/1.1 200 OK\n");
  heads.Take("Transfer-Encoding: chunked\n");
  EXPECT_EQ(heads.LastStatus(), 302);  // the new head is not complete yet
  heads.Take("\n");
  // A trailer after a chunked body is no part of the head.
  EXPECT_EQ(heads.Take("X-Trailer: 1\r\n"), ResponseHeads::LineKind::kOther);
  EXPECT_EQ(heads.LastCompleteHead(), "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
  EXPECT_EQ(heads.LastStatus(), 200);
}

// A bare CR cannot end a line early: "Set-Cookie: a=1\rX-Injected: 1" stays one line.
TEST(ResponseHeads, ABareCrInsideALineBecomesASpace) {
  ResponseHeads heads;
  heads.Take("HTTP/1.1 200 OK\r\n");
  heads.Take("Set-Cookie: a=1\rX-Injected: 1\r\n");
  heads.Take("\r\n");
  EXPECT_EQ(heads.LastCompleteHead(), "HTTP/1.1 200 OK\r\nSet-Cookie: a=1 X-Injected: 1\r\n\r\n");
}

TEST(ResponseHeads, AnOverlongHeadIsNotKept) {
  ResponseHeads heads;
  heads.Take("HTTP/1.1 200 OK\r\n");
  const std::string line = "X-Filler: " + std::string(kMaxHeadBytes, 'x');
  heads.Take(line);
  heads.Take("\r\n");
  EXPECT_EQ(heads.LastCompleteHead(), std::nullopt);
  EXPECT_EQ(heads.LastStatus(), 0);
}

}  // namespace
}  // namespace zorvika
