#include "web/http_date.h"

#include <array>
#include <string>

#include "web/http_rules.h"

namespace zorvika {
namespace {

using std::chrono::seconds;
using std::chrono::sys_seconds;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Reads a date's text from left to right; every step fails (and the reader
// stays failed) when the text does not hold what it asks for.
class Reader {
 public:
  explicit Reader(std::string_view text) : rest_(text) {}

  bool ok() const { return ok_; }
  bool AtEnd() const { return ok_ && rest_.empty(); }

  // From `fewest` to `most` digits, as a number.
  int Digits(std::size_t fewest, std::size_t most) {
    std::size_t taken = 0;
    int value = 0;
    while (ok_ && taken < most && taken < rest_.size() && IsDigit(rest_[taken])) {
      value = value * 10 + (rest_[taken] - '0');
      ++taken;
    }
    if (taken < fewest) ok_ = false;
    if (ok_) rest_.remove_prefix(taken);
    return value;
  }

  std::string_view Letters() {
    std::size_t taken = 0;
    while (ok_ && taken < rest_.size() && IsLetter(rest_[taken])) ++taken;
    if (taken == 0) ok_ = false;
    const std::string_view word = ok_ ? rest_.substr(0, taken) : std::string_view();
    if (ok_) rest_.remove_prefix(taken);
    return word;
  }

  void Expect(std::string_view text) {
    if (ok_ && rest_.starts_with(text)) {
      rest_.remove_prefix(text.size());
    } else {
      ok_ = false;
    }
  }

  // Whether the next character is `c` (taken when it is).
  bool Take(char c) {
    if (!ok_ || rest_.empty() || rest_.front() != c) return false;
    rest_.remove_prefix(1);
    return true;
  }

  void Fail() { ok_ = false; }

 private:
  std::string_view rest_;
  bool ok_ = true;
};

// 1 to 12 for "Jan" to "Dec" (exact case, as dates are written); 0 otherwise.
unsigned MonthNumber(std::string_view name) {
  static constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (unsigned i = 0; i < kMonths.size(); ++i) {
    if (kMonths[i] == name) return i + 1;
  }
  return 0;
}

struct TimeOfDay {
  int hour = 0;
  int minute = 0;
  int second = 0;
};

TimeOfDay ReadTime(Reader& reader) {
  TimeOfDay time;
  time.hour = reader.Digits(2, 2);
  reader.Expect(":");
  time.minute = reader.Digits(2, 2);
  reader.Expect(":");
  time.second = reader.Digits(2, 2);
  if (time.hour > 23 || time.minute > 59 || time.second > 60) reader.Fail();  // 60: a leap second
  return time;
}

std::optional<sys_seconds> Compose(int year, unsigned month, int day, const TimeOfDay& time) {
  const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(month),
                                         std::chrono::day(static_cast<unsigned>(day))};
  if (!date.ok()) return std::nullopt;
  return sys_seconds(std::chrono::sys_days(date)) + std::chrono::hours(time.hour) +
         std::chrono::minutes(time.minute) + seconds(time.second);
}

// The year of an RFC 850 date: the one ending in `twoDigits` that is not more
// than 50 years after `now`.
int FullYear(int twoDigits, sys_seconds now) {
  const int thisYear = static_cast<int>(std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(now)).year());
  int year = thisYear - thisYear % 100 + twoDigits;
  if (year > thisYear + 50) year -= 100;
  return year;
}

}  // namespace

std::optional<sys_seconds> ParseHttpDate(std::string_view text, sys_seconds now) {
  Reader reader(text);
  reader.Letters();  // the weekday, short or long
  int year = 0;
  unsigned month = 0;
  int day = 0;
  TimeOfDay time;
  if (reader.Take(',')) {
    reader.Expect(" ");
    day = reader.Digits(2, 2);
    if (reader.Take('-')) {  // RFC 850: 06-Nov-94
      month = MonthNumber(reader.Letters());
      reader.Expect("-");
      year = FullYear(reader.Digits(2, 2), now);
    } else {  // IMF-fixdate: 06 Nov 1994
      reader.Expect(" ");
      month = MonthNumber(reader.Letters());
      reader.Expect(" ");
      year = reader.Digits(4, 4);
    }
    reader.Expect(" ");
    time = ReadTime(reader);
    reader.Expect(" GMT");
  } else {  // asctime: Nov  6 08:49:37 1994
    reader.Expect(" ");
    month = MonthNumber(reader.Letters());
    reader.Expect(" ");
    if (!reader.Take(' ')) {
      day = reader.Digits(2, 2);
    } else {
      day = reader.Digits(1, 1);
    }
    reader.Expect(" ");
    time = ReadTime(reader);
    reader.Expect(" ");
    year = reader.Digits(4, 4);
  }
  if (!reader.AtEnd() || month == 0) return std::nullopt;
  return Compose(year, month, day, time);
}

std::optional<sys_seconds> LastModified(std::string_view head, sys_seconds now) {
  const std::optional<std::string> value = HeaderValue(head, "Last-Modified");
  if (!value) return std::nullopt;
  return ParseHttpDate(*value, now);
}

}  // namespace zorvika
