#include "extract/utf8_to_gbk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "extract/codepage.h"
#include "extract/utf8_of.h"

namespace zorvika {
namespace {

using testing_utf8::Utf8Of;

Bytes BytesOf(const std::string& bytes) { return Bytes(bytes.begin(), bytes.end()); }

struct Case {
  const char* name;
  std::string utf8;
  std::string gbk;
};

TEST(Utf8ToGbkTest, Cases) {
  const Case cases[] = {
      {"empty body", "", ""},
      {"plain ASCII is unchanged", "<a href=\"/v/1?x=2\">ok</a>\r\n", "<a href=\"/v/1?x=2\">ok</a>\r\n"},
      {"the marker 下载视频", "\xE4\xB8\x8B\xE8\xBD\xBD\xE8\xA7\x86\xE9\xA2\x91",
       "\xCF\xC2\xD4\xD8\xCA\xD3\xC6\xB5"},
      {"Hangul syllable, text around it intact", "a\xEA\xB0\x80\xE4\xB8\xAD" "b", "a?\xD6\xD0" "b"},
      {"emoji is one ?", "a\xF0\x9F\x98\x80" "b", "a?b"},
      {"U+FFFD itself", "\xEF\xBF\xBD", "?"},
      {"euro sign becomes 0x80", "\xE2\x82\xAC" "5", "\x80" "5"},
      {"zero byte in the middle ends the text", std::string("ab\0cd", 5), "ab"},
      {"zero byte first gives empty text", std::string("\0ab", 3), ""},
      {"lone continuation byte", "a\x80" "b", "a?b"},
      {"truncated sequence in the middle", "a\xE4\xB8" "b", "a?b"},
      {"truncated sequence at the end", "a\xE4\xB8", "a?"},
      {"overlong form", "a\xC0\xAF" "b", "a??b"},
      {"encoded surrogate", "a\xED\xA0\x80" "b", "a???b"},
      {"above U+10FFFF", "a\xF4\x90\x80\x80" "b", "a????b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToGbk(BytesOf(c.utf8)).bytes(), c.gbk) << c.name;
  }
}

// A large body is converted in slices; whatever sequence straddles a slice
// border must convert exactly as it does in one piece.
TEST(Utf8ToGbkTest, SequencesAcrossSliceBordersConvertAsInOnePiece) {
  const std::string pieces[] = {
      "\xE4\xB8\x8B",            // 下
      "\xF0\x9F\x98\x80",        // emoji
      "\xE4\xB8",                // truncated
      "\xC0\xAF",                // overlong
      std::string(40, '\x80'),    // run of continuation bytes
  };
  for (size_t border = 4096; border <= 65536; border *= 2) {
    for (size_t before = border - 5; before <= border + 2; ++before) {
      for (const std::string& piece : pieces) {
        const std::string body = std::string(before, 'a') + piece + "b";
        EXPECT_EQ(Utf8ToGbk(BytesOf(body)), Utf16ToGbk(Utf8ToUtf16(body)))
            << "piece after " << before << " bytes";
      }
    }
  }
}

// A listing-like page of `entries` entries: ASCII markup around titles of
// Chinese characters and punctuation, with the download marker. When
// `unmappableEvery` is above 0, every so many titles carry an emoji or a Hangul
// syllable; `withQuestionMarks` is the same page with "?" in their place.
struct Page {
  std::string utf8;
  std::string withQuestionMarks;
};

Page ChinesePage(int entries, int unmappableEvery) {
  const std::string marker = "\xE4\xB8\x8B\xE8\xBD\xBD\xE8\xA7\x86\xE9\xA2\x91";  // 下载视频
  std::uint32_t seed = 20240611;
  auto random = [&seed](std::uint32_t range) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % range;
  };
  Page page;
  auto add = [&page](const std::string& both) {
    page.utf8 += both;
    page.withQuestionMarks += both;
  };
  add("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head><body><ul class=\"list\">\n");
  for (int entry = 1; entry <= entries; ++entry) {
    add("<li class=\"item\"><span data-text=\"");
    for (int k = 0; k < 10 + static_cast<int>(random(20)); ++k) {
      add(Utf8Of(0x4E00 + random(0x9FA6 - 0x4E00)));  // CJK unified ideographs, all in GBK
    }
    add(Utf8Of(0xFF0C) + "abc" + Utf8Of(0x3002));  // ，abc。
    if (unmappableEvery > 0 && entry % unmappableEvery == 0) {
      page.utf8 += Utf8Of(entry % 2 == 0 ? 0x1F600 : 0xAC00);  // 😀 or 가
      page.withQuestionMarks += "?";
    }
    add("\">" + marker + "</span> <a href=\"/video/" + std::to_string(entry) + ".mp4\">\xE2\x86\x93</a></li>\n");
  }
  add("</ul></body></html>\n");
  return page;
}

// Code page 936 decoding is one-to-one and pinned by the known-answer tests, so
// a page that decodes back to its UTF-8 (with "?" for what GBK cannot show) was
// encoded right, byte for byte.
TEST(Utf8ToGbkTest, PageSizedBodyDecodesBackToItsUtf8) {
  const Page page = ChinesePage(3000, 0);
  ASSERT_GT(page.utf8.size(), 200000u);
  const Text gbk = Utf8ToGbk(BytesOf(page.utf8));
  EXPECT_LT(gbk.bytes().size(), page.utf8.size());  // two bytes per ideograph instead of three
  EXPECT_EQ(GbkToUtf8(gbk), page.utf8);
}

TEST(Utf8ToGbkTest, PageWithUnmappableCharactersKeepsEverythingElse) {
  const Page page = ChinesePage(3000, 7);
  EXPECT_EQ(GbkToUtf8(Utf8ToGbk(BytesOf(page.utf8))), page.withQuestionMarks);
}

// Utf8ToGbk converts in one pass, with shortcuts for runs of ASCII (eight bytes
// at a time) and for three-byte sequences, through an output buffer of 16 KiB.
// What it gives is pinned to the conversion through UTF-16, which decodes one
// sequence at a time: the reference below.
Text ThroughUtf16(const std::string& utf8) { return Utf16ToGbk(Utf8ToUtf16(utf8)); }

// Every code point between ASCII letters (so that each is decoded on its own),
// a few thousand to a body, and all of them in one body without letters: the
// same bytes as through UTF-16, unmappable ones, surrogates' encodings and the
// private use area included.
TEST(Utf8ToGbkTest, EveryCodePointConvertsAsThroughUtf16) {
  std::string all;
  for (char32_t first = 1; first <= 0x10FFFF; first += 0x1000) {
    std::string body;
    for (char32_t codePoint = first; codePoint < first + 0x1000 && codePoint <= 0x10FFFF; ++codePoint) {
      body += 'a';
      body += Utf8Of(codePoint);
      body += 'b';
      all += Utf8Of(codePoint);
    }
    ASSERT_EQ(Utf8ToGbk(BytesOf(body)), ThroughUtf16(body)) << "from U+" << std::hex << static_cast<unsigned>(first);
  }
  EXPECT_EQ(Utf8ToGbk(BytesOf(all)), ThroughUtf16(all));
}

// Every pair of bytes that starts with one of 0x80 or above, alone and before
// each byte where UTF-8 decoding changes its course (the ends of the ranges of
// ASCII, continuation bytes, the narrowed ranges and the lead bytes), each
// sequence followed by an ASCII byte, a lead byte's bodies in one.
TEST(Utf8ToGbkTest, EveryShortByteSequenceConvertsAsThroughUtf16) {
  const unsigned thirdBytes[] = {0,    0x01, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF,
                                 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
  for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
    std::string body;
    for (unsigned second = 1; second <= 0xFF; ++second) {
      for (unsigned third : thirdBytes) {
        body += static_cast<char>(lead);
        body += static_cast<char>(second);
        if (third != 0) body += static_cast<char>(third);  // 0: the pair alone
        body += 'x';
      }
    }
    body += static_cast<char>(lead);  // and the lead byte last
    ASSERT_EQ(Utf8ToGbk(BytesOf(body)), ThroughUtf16(body)) << "lead byte " << lead;
  }
}

// Bodies of random pieces at random offsets, so that ASCII runs end at every
// place in a word, multi-byte and ill-formed sequences stand at the ends of
// words, of the body and of the output buffer, and zero bytes end the text
// inside a run.
TEST(Utf8ToGbkTest, RandomBodiesConvertAsThroughUtf16) {
  const std::vector<std::string> pieces = {
      "a", "abcdefg", "<li><a href=\"/video/1\">", std::string(37, 'x'), Utf8Of(0x4E0B), Utf8Of(0x9891),
      Utf8Of(0xFF0C), Utf8Of(0xE5E5), Utf8Of(0x20AC), Utf8Of(0xB7), Utf8Of(0x1F600), Utf8Of(0xAC00),
      Utf8Of(0xFFFD), "\xE4\xB8", "\xE4", "\xF0\x9F\x98", "\x80", "\xBF\xBF", "\xC0\xAF", "\xED\xA0\x80",
      "\xF4\x90\x80\x80", "\xFF", "\xE0\x80\x80", "\xEF\xBF\xBF"};
  std::mt19937 random(20261213);
  for (int round = 0; round < 300; ++round) {
    std::string body;
    const std::size_t target = random() % (round < 30 ? 40000 : 300);
    while (body.size() < target) body += pieces[random() % pieces.size()];
    if (round % 10 == 9) body.insert(random() % (body.size() + 1), 1, '\0');
    ASSERT_EQ(Utf8ToGbk(BytesOf(body)), ThroughUtf16(body)) << "round " << round;
    ASSERT_EQ(Utf8ToGbkText(body), ThroughUtf16(body)) << "round " << round;
  }
}

}  // namespace
}  // namespace zorvika
