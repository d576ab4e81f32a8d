// --wait's values: SECONDS or MIN-MAX with fractions, and what is refused.
#include "app/settings/request_wait.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zorvika {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::seconds;

struct WaitCase {
  std::string text;
  std::optional<RequestSpacing> spacing;
};

TEST(RequestWait, SecondsOrARangeWithFractionsAndWhatIsRefused) {
  const WaitCase cases[] = {
      {"1", RequestSpacing{seconds(1), seconds(1)}},
      {"0.5", RequestSpacing{milliseconds(500), milliseconds(500)}},
      {"0.05", RequestSpacing{milliseconds(50), milliseconds(50)}},
      {"007.250", RequestSpacing{milliseconds(7250), milliseconds(7250)}},
      {"0", RequestSpacing{}},  // no pause, as without the option
      {"0.5-2", RequestSpacing{milliseconds(500), seconds(2)}},
      {"1-1", RequestSpacing{seconds(1), seconds(1)}},
      {"0-0.1", RequestSpacing{microseconds(0), milliseconds(100)}},
      {"0.1234567", RequestSpacing{microseconds(123456), microseconds(123456)}},  // beyond microseconds: dropped
      {"3600", RequestSpacing{seconds(3600), seconds(3600)}},
      {"3600.0", RequestSpacing{seconds(3600), seconds(3600)}},
      {"3600.000001", std::nullopt},
      {"3601", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"2-1", std::nullopt},
      {"0.5-0.25", std::nullopt},
      {"", std::nullopt},
      {"-1", std::nullopt},
      {"+1", std::nullopt},
      {"1-", std::nullopt},
      {"-", std::nullopt},
      {"1--2", std::nullopt},
      {"1-2-3", std::nullopt},
      {".5", std::nullopt},
      {"5.", std::nullopt},
      {"1.2.3", std::nullopt},
      {"1,5", std::nullopt},
      {"1e3", std::nullopt},
      {"1s", std::nullopt},
      {" 1", std::nullopt},
      {"1 - 2", std::nullopt},
      {"nan", std::nullopt},
      {"inf", std::nullopt},
  };
  for (const WaitCase& wait : cases) {
    SCOPED_TRACE("'" + wait.text + "'");
    const std::optional<RequestSpacing> parsed = ParseRequestWait(wait.text);
    ASSERT_EQ(parsed.has_value(), wait.spacing.has_value());
    if (parsed) {
      EXPECT_EQ(parsed->least, wait.spacing->least);
      EXPECT_EQ(parsed->most, wait.spacing->most);
    }
  }
}

}  // namespace
}  // namespace zorvika
