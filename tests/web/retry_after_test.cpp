// Reading the wait a 429 or 503 answer asks for: seconds, the three HTTP date
// forms, dates counted from the answer's own Date, and what is not a wait.
#include "web/retry_after.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zorvika {
namespace {

using std::chrono::seconds;
using std::chrono::sys_seconds;

// 2026-12-13 03:00:00 UTC.
const sys_seconds kNow{seconds(1797130800)};

struct DelayCase {
  std::string value;
  std::optional<seconds> delay;
};

TEST(RetryAfter, ValuesAsSecondsOrDatesAndWhatIsNotAWait) {
  const DelayCase cases[] = {
      {"3", seconds(3)},
      {"0", seconds(0)},
      {" 120\t", seconds(120)},
      {"007", seconds(7)},
      {"600", seconds(600)},
      {"99999999999999999999999999", kLongestReadDelay},
      {"Sun, 13 Dec 2026 03:00:03 GMT", seconds(3)},
      {"Sun, 13 Dec 2026 03:10:00 GMT", seconds(600)},
      {"Sun, 06 Nov 1994 08:49:37 GMT", seconds(0)},  // in the past: no wait
      {"Fri, 31 Dec 9999 23:59:59 GMT", kLongestReadDelay},
      {"-3", std::nullopt},
      {"+3", std::nullopt},
      {"3.5", std::nullopt},
      {"3 s", std::nullopt},
      {"0x10", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"soon", std::nullopt},
  };
  for (const DelayCase& c : cases) {
    EXPECT_EQ(RetryAfterDelay(c.value, kNow), c.delay) << "'" << c.value << "'";
  }
}

struct AnswerCase {
  int status;
  std::string head;
  std::optional<seconds> wait;
};

TEST(RetryAfter, OnlyA429Or503AsksAndADateCountsFromTheAnswersOwnDate) {
  const AnswerCase cases[] = {
      {429, "HTTP/1.1 429 Too Many Requests\r\nRetry-After: 3\r\n\r\n", seconds(3)},
      {503, "HTTP/1.1 503 Service Unavailable\r\nretry-after: 45\r\n\r\n", seconds(45)},
      {200, "HTTP/1.1 200 OK\r\nRetry-After: 3\r\n\r\n", std::nullopt},
      {500, "HTTP/1.1 500 Oops\r\nRetry-After: 3\r\n\r\n", std::nullopt},
      {301, "HTTP/1.1 301 Moved\r\nRetry-After: 3\r\nLocation: /x\r\n\r\n", std::nullopt},
      {429, "HTTP/1.1 429 Too Many Requests\r\n\r\n", std::nullopt},
      {429, "HTTP/1.1 429 Too Many Requests\r\nRetry-After: later\r\n\r\n", std::nullopt},
      // The server's clock is an hour behind ours: its date still means 5 s.
      {429,
       "HTTP/1.1 429 Too Many Requests\r\nDate: Sun, 13 Dec 2026 02:00:00 GMT\r\n"
       "Retry-After: Sun, 13 Dec 2026 02:00:05 GMT\r\n\r\n",
       seconds(5)},
      // An unreadable Date: counted from our clock.
      {503,
       "HTTP/1.1 503 Service Unavailable\r\nDate: yesterday\r\nRetry-After: Sun, 13 Dec 2026 03:00:05 GMT\r\n\r\n",
       seconds(5)},
  };
  for (const AnswerCase& c : cases) {
    EXPECT_EQ(AskedWait(c.status, c.head, kNow), c.wait) << c.head;
  }
}

}  // namespace
}  // namespace zorvika
