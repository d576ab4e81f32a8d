// Reading HTTP dates: the three forms, two-digit years, days that do not
// exist, what is not a date, and the Last-Modified of a response head.
#include "web/http_date.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zorvika {
namespace {

using std::chrono::seconds;
using std::chrono::sys_seconds;

// 2026-12-13 03:00:00 UTC.
const sys_seconds kNow{seconds(1797130800)};
// 1994-11-06 08:49:37 UTC.
const sys_seconds kNov1994{seconds(784111777)};

struct DateCase {
  std::string text;
  std::optional<sys_seconds> date;
};

TEST(HttpDate, HttpDatesInTheirThreeFormsAndWhatIsNotOne) {
  const DateCase cases[] = {
      {"Sun, 06 Nov 1994 08:49:37 GMT", kNov1994},
      {"Sunday, 06-Nov-94 08:49:37 GMT", kNov1994},
      {"Sun Nov  6 08:49:37 1994", kNov1994},
      {"Sun Nov 16 08:49:37 1994", kNov1994 + std::chrono::days(10)},
      {"Sun, 13 Dec 2026 03:00:03 GMT", kNow + seconds(3)},
      // A two-digit year: the century that puts it at most 50 years ahead.
      {"Sunday, 13-Dec-26 03:00:03 GMT", kNow + seconds(3)},
      {"Sunday, 13-Dec-76 03:00:00 GMT", sys_seconds(seconds(3375054000))},
      {"Tuesday, 13-Dec-77 03:00:00 GMT", sys_seconds(seconds(250830000))},
      {"Mon, 29 Feb 2028 00:00:00 GMT", sys_seconds(std::chrono::sys_days(std::chrono::year(2028) / 2 / 29))},
      {"Thu, 31 Dec 2026 23:59:60 GMT", sys_seconds(std::chrono::sys_days(std::chrono::year(2027) / 1 / 1))},
      {"Tue, 29 Feb 2027 00:00:00 GMT", std::nullopt},   // no such day
      {"Sun, 31 Nov 1994 08:49:37 GMT", std::nullopt},
      {"Sun, 06 nov 1994 08:49:37 GMT", std::nullopt},   // months are written as Nov
      {"Sun, 06 Nov 1994 24:00:00 GMT", std::nullopt},
      {"Sun, 06 Nov 1994 08:60:00 GMT", std::nullopt},
      {"Sun, 06 Nov 1994 08:49:37 UTC", std::nullopt},
      {"Sun, 06 Nov 1994 08:49:37 GMT trailing", std::nullopt},
      {"Sun, 6 Nov 1994 08:49:37 GMT", std::nullopt},
      {"Sun, 06 Nov 94 08:49:37 GMT", std::nullopt},
      {"Sun Nov 6 08:49:37 1994", std::nullopt},
      {"Sun, 06 Nov 1994 8:49:37 GMT", std::nullopt},
      {"Sun, 06 Nov 1994", std::nullopt},
      {"", std::nullopt},
      {",", std::nullopt},
  };
  for (const DateCase& c : cases) {
    EXPECT_EQ(ParseHttpDate(c.text, kNow), c.date) << c.text;
  }
}

struct HeadCase {
  const char* name;
  std::string head;
  std::optional<sys_seconds> time;
};

TEST(HttpDate, LastModifiedOfAHeadOrNoneWhenMissingOrBad) {
  const HeadCase cases[] = {
      {"imf-fixdate", "HTTP/1.1 200 OK\r\nLast-Modified: Sun, 06 Nov 1994 08:49:37 GMT\r\n\r\n", kNov1994},
      {"any letter case, spaces around",
       "HTTP/1.1 200 OK\r\nlast-modified:   Sun Nov  6 08:49:37 1994 \t\r\n\r\n", kNov1994},
      {"the first line counts",
       "HTTP/1.1 200 OK\r\nLast-Modified: Sunday, 06-Nov-94 08:49:37 GMT\r\n"
       "Last-Modified: Mon, 07 Nov 1994 08:49:37 GMT\r\n\r\n",
       kNov1994},
      {"no header", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n", std::nullopt},
      {"empty value", "HTTP/1.1 200 OK\r\nLast-Modified:\r\n\r\n", std::nullopt},
      {"seconds, not a date", "HTTP/1.1 200 OK\r\nLast-Modified: 784111777\r\n\r\n", std::nullopt},
      {"no such day", "HTTP/1.1 200 OK\r\nLast-Modified: Tue, 30 Feb 2021 00:00:00 GMT\r\n\r\n", std::nullopt},
      {"another zone", "HTTP/1.1 200 OK\r\nLast-Modified: Sun, 06 Nov 1994 08:49:37 +0800\r\n\r\n", std::nullopt},
      {"a name that only starts alike", "HTTP/1.1 200 OK\r\nLast-Modified-By: Sun, 06 Nov 1994 08:49:37 GMT\r\n\r\n",
       std::nullopt},
      {"empty head", "", std::nullopt},
  };
  for (const HeadCase& c : cases) {
    EXPECT_EQ(LastModified(c.head, kNow), c.time) << c.name;
  }
}

}  // namespace
}  // namespace zorvika
