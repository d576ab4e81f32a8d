// The text search and cut routines, and the extraction helpers built on them,
// at any positions and counts (negative, zero, past the end, near the 32-bit
// limits). Input fields, split at zero bytes: position a, position or count b,
// flags (1: ignore case), the text, the needle (also the start marker), and the
// replacement (also the end marker).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/bytes.h"
#include "core/text_array.h"
#include "core/text_ops.h"
#include "extract/extraction.h"
#include "fuzz_support.h"

using namespace zorvika;
using zorvika::fuzz::FieldAsInteger;
using zorvika::fuzz::Require;
using zorvika::fuzz::SplitFields;

namespace {

// One decoded input shared by every check: a serves as start position or cut length, b as count,
// length or piece limit, and the needle and replacement double as start and end markers in the
// extraction checks.
struct Case {
  int a = 0;
  int b = 0;
  bool ignoreCase = false;
  Text text;
  Text needle;
  Text replacement;
};

// Compares equal-length views byte by byte; with ignoreCase only ASCII A to Z fold, so bytes of
// 0x80 and up, such as those of two-byte characters, must match exactly.
bool SameBytes(std::string_view x, std::string_view y, bool ignoreCase) {
  if (x.size() != y.size()) return false;
  for (std::size_t i = 0; i < x.size(); ++i) {
    char p = x[i];
    char q = y[i];
    if (ignoreCase) {
      if (p >= 'A' && p <= 'Z') p = static_cast<char>(p + 0x20);
      if (q >= 'A' && q <= 'Z') q = static_cast<char>(q + 0x20);
    }
    if (p != q) return false;
  }
  return true;
}

// A found position points at the needle, inside the text.
void CheckFound(const Case& c, int found, bool ignoreCase) {
  if (found == -1) return;
  // Widened to 64 bits so that a found position near the int limit plus the needle's length cannot
  // overflow, e.g. 2147483647 + 2.
  const std::int64_t length = c.text.length();
  Require(found >= 1 && found + static_cast<std::int64_t>(c.needle.length()) - 1 <= length,
          "a found needle lies inside the text");
  const std::string_view at = c.text.view().substr(static_cast<std::size_t>(found - 1), c.needle.view().size());
  Require(SameBytes(at, c.needle.view(), ignoreCase), "the needle stands at the found position");
}

void CheckSearches(const Case& c) {
  const int found = FindText(c.text, c.needle, c.a, c.ignoreCase);
  CheckFound(c, found, c.ignoreCase);
  // Skipped for an empty needle and for starts of 1 or less, where found >= 1 already satisfies
  // it.
  if (found != -1 && !c.needle.empty() && c.a > 1) Require(found >= c.a, "FindText finds nothing before startPos");
  Require(FindText(c.text, c.needle, std::nullopt, c.ignoreCase) == FindText(c.text, c.needle, 1, c.ignoreCase),
          "FindText without startPos searches from the first byte");

  const int back = FindTextBack(c.text, c.needle, c.a, c.ignoreCase);
  CheckFound(c, back, c.ignoreCase);
  if (back != -1 && !c.needle.empty()) {
    // The whole needle must end before startPos: with a = 5 and a two-byte needle, back may be at
    // most 3, covering bytes 3 and 4.
    Require(static_cast<std::int64_t>(back) + c.needle.length() <= static_cast<std::int64_t>(c.a),
            "FindTextBack finds only what lies wholly before startPos");
  }
  CheckFound(c, FindTextBack(c.text, c.needle, std::nullopt, c.ignoreCase), c.ignoreCase);

  // The third argument is passed as the inverse of ignoreCase; non-overlapping matches bound the
  // count, e.g. "aaaa" holds at most two of "aa".
  const int count = CountOccurrences(c.text, c.needle, !c.ignoreCase);
  Require(count >= 0 && (c.needle.empty() || count <= c.text.length() / c.needle.length()),
          "occurrences do not overlap");
}

void CheckCuts(const Case& c) {
  const std::string_view bytes = c.text.view();
  const std::size_t length = bytes.size();

  const Text left = TextLeft(c.text, c.a);
  Require(left.view() == bytes.substr(0, static_cast<std::size_t>(std::max(c.a, 0))), "TextLeft is the first n bytes");

  const Text right = TextRight(c.text, c.a);
  // n is clamped to 0..length: with five bytes and a = 9 the whole text is expected, with a = -3
  // nothing.
  const std::size_t rightLength = std::min(length, static_cast<std::size_t>(std::max(c.a, 0)));
  Require(right.view() == bytes.substr(length - rightLength), "TextRight is the last n bytes");

  const Text mid = TextMid(c.text, c.a, c.b);
  // Only a non-empty result is checked; it then proves that b was at least 1 and that a pointed
  // inside the text.
  if (!mid.empty()) {
    Require(c.a >= 1 && mid.length() <= c.b, "TextMid takes at most n bytes from a valid start");
    Require(bytes.substr(static_cast<std::size_t>(c.a - 1)).starts_with(mid.view()), "TextMid starts at startPos");
  }

  const Bytes raw = ToBytes(c.text);
  Require(BytesLength(BytesLeft(raw, c.a)) == static_cast<int>(std::min<std::int64_t>(std::max(c.a, 0), length)),
          "BytesLeft brings n into range");
  Require(BytesLength(BytesMid(raw, c.a, c.b)) <= std::max(c.b, 0), "BytesMid takes at most n bytes");
  // Its result is dropped: only running over any a and b without a crash is checked.
  ReplaceBytes(raw, ToBytes(c.needle), ToBytes(c.replacement), c.a, c.b);
}

void CheckReplaceAndSplit(const Case& c) {
  // Results dropped here as well; these calls check only that they run with any limits and with
  // the defaults.
  ReplaceText(c.text, c.needle, c.replacement, c.a, c.b, !c.ignoreCase);
  ReplaceText(c.text, c.needle, c.replacement, std::nullopt, std::nullopt, !c.ignoreCase);
  Require(ReplaceText(c.text, c.needle, c.replacement, c.a, 0) == c.text, "a count of 0 replaces nothing");
  // Only a one-byte needle may drop a first byte standing last, so a longer
  // needle put back in place of itself leaves the text as it was.
  if (c.needle.length() > 1) {
    Require(ReplaceText(c.text, c.needle, c.needle, c.a, c.b, true) == c.text,
            "replacing a needle by itself changes nothing");
  }

  const TextArray limited = SplitText(c.text, c.needle, c.b);
  // A zero or negative b allows no piece at all.
  Require(ArraySize(limited) <= std::max(c.b, 0), "SplitText gives at most maxPieces pieces");

  // Without a limit, the pieces joined by the delimiter give the text back,
  // less one trailing delimiter.
  if (!c.needle.empty()) {
    std::string joined;
    const TextArray pieces = SplitText(c.text, c.needle);
    // ArrayItem is 1-based, so pieces run from 1 to ArraySize; if text "a,b," with needle ","
    // gives pieces "a" and "b", they join to "a,b", which the second form of the check accepts.
    for (int i = 1; i <= ArraySize(pieces); ++i) {
      if (i > 1) joined += c.needle.bytes();
      joined += ArrayItem(pieces, i).bytes();
    }
    Require(joined == c.text.bytes() || joined + c.needle.bytes() == c.text.bytes(),
            "the split pieces join back into the text");
  }
}

void CheckExtraction(const Case& c) {
  const std::string_view bytes = c.text.view();
  const TextWithPosition between = TextBetweenAt(c.text, c.needle, c.replacement, c.a);
  // An empty result is always found, so this check holds for every miss.
  Require(bytes.find(between.text.view()) != std::string_view::npos, "TextBetweenAt gives a piece of the text");
  // A position of -1 means the start marker was not found.
  if (between.position == -1) Require(between.text.empty(), "no value without a start marker");

  const Text plain = TextBetween(c.text, c.needle, c.replacement, c.a, c.ignoreCase);
  Require(bytes.find(plain.view()) != std::string_view::npos, "TextBetween gives a piece of the text");

  const Text before = TextBefore(c.text, c.needle, c.a, c.ignoreCase);
  Require(bytes.starts_with(before.view()), "TextBefore gives a beginning of the text");

  Require(TrimBoth(c.text).length() <= c.text.length(), "trimming never adds bytes");
  Require(RemoveSpaces(c.text).length() <= c.text.length(), "removing spaces never adds bytes");
  ValueAfterColon(c.text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto fields = SplitFields(data, size, 6);
  Case c;
  c.a = FieldAsInteger(fields[0]);
  c.b = FieldAsInteger(fields[1]);
  // Only the lowest bit of the flags field counts: 3 turns ignoreCase on, 2 leaves it off.
  c.ignoreCase = (FieldAsInteger(fields[2]) & 1) != 0;
  c.text = Text(fields[3]);
  c.needle = Text(fields[4]);
  c.replacement = Text(fields[5]);

  CheckSearches(c);
  CheckCuts(c);
  CheckReplaceAndSplit(c);
  CheckExtraction(c);
  return 0;
}
