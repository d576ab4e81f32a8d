// The code page tables against known answers of Windows' own code page 936
// (cp936_known_answers.h), on every platform: Linux, where the tables come from
// glibc iconv and the private use additions, and Windows, where they come from
// the system. Both must convert every byte and every BMP unit alike.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <map>
#include <string>

#include "extract/codepage.h"
#include "extract/cp936_known_answers.h"

namespace zorvika {
namespace {

// The one unit GbkToUtf16 gives for `form`, or 0 when it gives the "?" of an
// undefined form (no defined form of two bytes or of a byte from 0x80 is "?").
char16_t UnitOf(const std::string& form) {
  const std::u16string utf16 = GbkToUtf16(Text(form));
  if (utf16.size() != 1 || utf16[0] == u'?') return 0;
  return utf16[0];
}

// FNV-1a, 64 bits, fed each unit low byte first: the hash the generator writes.
std::uint64_t Fnv1a(const char16_t (&units)[256]) {
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (char16_t unit : units) {
    for (unsigned byte : {unit & 0xFFu, static_cast<unsigned>(unit) >> 8}) {
      hash ^= byte;
      hash *= 0x100000001B3ull;
    }
  }
  return hash;
}

TEST(Cp936KnownAnswersTest, EverySingleByteDecodesAsOnWindows) {
  std::map<unsigned, char16_t> expected;
  for (const known::SingleByte& single : known::kSingleBytes) expected[single.byte] = single.unit;
  for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
    if (byte >= 0x81 && byte <= 0xFE) continue;  // lead bytes
    const auto it = expected.find(byte);
    EXPECT_EQ(UnitOf(std::string(1, static_cast<char>(byte))), it == expected.end() ? 0 : it->second)
        << std::hex << byte;
  }
}

TEST(Cp936KnownAnswersTest, EveryPairDecodesAsOnWindows) {
  ASSERT_EQ(std::size(known::kLeadByteRows), 0xFEu - 0x81u + 1);
  for (const known::LeadByteRow& row : known::kLeadByteRows) {
    char16_t units[256] = {};
    int defined = 0;
    for (unsigned trail = 0; trail <= 0xFF; ++trail) {
      units[trail] = UnitOf(std::string{static_cast<char>(row.lead), static_cast<char>(trail)});
      if (units[trail] != 0) ++defined;
    }
    EXPECT_EQ(defined, row.defined) << "lead byte " << std::hex << unsigned{row.lead};
    EXPECT_EQ(Fnv1a(units), row.hash) << "lead byte " << std::hex << unsigned{row.lead};
  }
}

// Every BMP unit converts to the one form that decodes to it, and a unit no form
// decodes to becomes "?": with the decoding pinned above, this pins the encoding.
TEST(Cp936KnownAnswersTest, EveryBmpUnitEncodesToTheFormThatDecodesToIt) {
  std::map<char16_t, std::string> formOfUnit;
  for (unsigned byte = 0x01; byte <= 0xFF; ++byte) {
    if (byte >= 0x81 && byte <= 0xFE) continue;
    const std::string single(1, static_cast<char>(byte));
    if (const char16_t unit = byte < 0x80 ? static_cast<char16_t>(byte) : UnitOf(single)) {
      formOfUnit[unit] = single;
    }
  }
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
      const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
      if (const char16_t unit = UnitOf(pair)) {
        ASSERT_TRUE(formOfUnit.emplace(unit, pair).second) << "two forms decode to U+" << std::hex << unsigned{unit};
      }
    }
  }
  EXPECT_EQ(formOfUnit.size(), 0x7Fu + 2 + 23940);  // ASCII, 0x80 and 0xFF, every pair

  for (unsigned unit = 1; unit < 0x10000; ++unit) {
    if (unit >= 0xD800 && unit <= 0xDFFF) continue;
    const auto it = formOfUnit.find(static_cast<char16_t>(unit));
    ASSERT_EQ(Utf16ToGbk(std::u16string(1, static_cast<char16_t>(unit))).bytes(),
              it == formOfUnit.end() ? "?" : it->second)
        << "U+" << std::hex << unit;
  }
}

// A few answers spelt out, read from the same Windows code page, so that a
// failure above has examples beside it: the edges of the private use additions.
TEST(Cp936KnownAnswersTest, PrivateUseAdditions) {
  const struct {
    const char* form;
    char16_t unit;
  } cases[] = {
      {"\xAA\xA1", 0xE000},  // first user-defined area, first cell
      {"\xAF\xFE", 0xE233},
      {"\xF8\xA1", 0xE234},  // second user-defined area
      {"\xFE\xFE", 0xE4C5},
      {"\xA1\x40", 0xE4C6},  // third user-defined area
      {"\xA1\x80", 0xE505},  // 0x7F is skipped
      {"\xA7\xA0", 0xE765},
      {"\xA2\xAB", 0xE766},  // free cells of the symbol rows
      {"\xD7\xFA", 0xE810},
      {"\xFE\xA0", 0xE864},
      {"\xFF", 0xF8F5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GbkToUtf16(Text(c.form)), std::u16string(1, c.unit)) << std::hex << unsigned{c.unit};
    EXPECT_EQ(Utf16ToGbk(std::u16string(1, c.unit)).bytes(), c.form) << std::hex << unsigned{c.unit};
  }
  EXPECT_EQ(Utf16ToGbk(u"\uE865\uF8F4").bytes(), "??");
}

}  // namespace
}  // namespace zorvika
