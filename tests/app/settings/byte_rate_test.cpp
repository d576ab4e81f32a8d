// --limit-rate's values as wget and curl read them, and what is refused.
#include "app/settings/byte_rate.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zorvika {
namespace {

struct RateCase {
  std::string text;
  std::optional<std::int64_t> bytesPerSecond;
};

TEST(ByteRate, WgetAndCurlSyntaxAndWhatIsRefused) {
  const RateCase cases[] = {
      {"500k", 512000},
      {"500K", 512000},
      {"2M", 2097152},
      {"2m", 2097152},
      {"1048576", 1048576},
      {"1", 1},
      {"007k", 7168},
      {"1.5m", 1572864},
      {"0.5k", 512},
      {"2.5", 2},      // a fraction of a byte is dropped
      {"8796093022207M", 9223372036853727232},  // the largest count of MB that fits
      {"9223372036854775807", 9223372036854775807},
      {"9223372036854775808", std::nullopt},  // 2^63
      {"8796093022208M", std::nullopt},
      {"99999999999999999999999k", std::nullopt},
      {"0", std::nullopt},
      {"0k", std::nullopt},
      {"0.0001k", std::nullopt},  // leaves no whole byte
      {"-1", std::nullopt},
      {"-500k", std::nullopt},
      {"+5", std::nullopt},
      {"", std::nullopt},
      {"k", std::nullopt},
      {".5k", std::nullopt},
      {"5.k", std::nullopt},
      {"1.2.3", std::nullopt},
      {"2G", std::nullopt},
      {"2kb", std::nullopt},
      {"2 k", std::nullopt},
      {" 2k", std::nullopt},
      {"0x10", std::nullopt},
      {"fast", std::nullopt},
  };
  for (const RateCase& c : cases) {
    EXPECT_EQ(ParseByteRate(c.text), c.bytesPerSecond) << "'" << c.text << "'";
  }
}

}  // namespace
}  // namespace zorvika
