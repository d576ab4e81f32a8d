#include "core/text_walk.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zorvika::text_walk {

namespace {

std::uint64_t Load8(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// FoldAscii of each of the eight bytes of `word` at once.
std::uint64_t FoldWord(std::uint64_t word) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  const std::uint64_t low7 = word & ~kHighBits;
  const std::uint64_t atLeastA = low7 + 0x3F3F3F3F3F3F3F3Fu;  // high bit set where low7 >= 'A'
  const std::uint64_t aboveZ = low7 + 0x2525252525252525u;    // high bit set where low7 > 'Z'
  const std::uint64_t capitals = atLeastA & ~aboveZ & ~word & kHighBits;
  return word | (capitals >> 2);  // 0x80 >> 2 is the 0x20 that makes a capital small
}

bool BytesMatch(const char* at, const Needle& needle) {
  const std::string_view bytes = needle.bytes;
  if (needle.wordWise) {
    // Two words that overlap where the needle is shorter than 16 bytes.
    std::uint64_t head = Load8(at);
    std::uint64_t tail = Load8(at + bytes.size() - 8);
    if (needle.ignoreCase) {
      head = FoldWord(head);
      tail = FoldWord(tail);
    }
    return head == needle.head && tail == needle.tail;
  }
  if (!needle.ignoreCase) return std::memcmp(at, bytes.data(), bytes.size()) == 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (FoldAscii(at[i]) != FoldAscii(bytes[i])) return false;
  }
  return true;
}

// Whether all eight bytes from `at` are 0x80 or above.
bool AllLeadBytes(const char* at) { return (Load8(at) & 0x8080808080808080u) == 0x8080808080808080u; }

// Bytes that stand in almost every stretch of markup or text, and so make poor
// anchors for finding a needle: each one of them found starts a comparison.
bool IsCommonByte(char byte) {
  switch (byte) {
    case ' ': case '"': case '\'': case '<': case '>': case '/': case '.': case '\n': case '\r': case '\t':
      return true;
    default:
      return false;
  }
}

// First byte equal to `byte` in [begin, begin + length), nullptr when none. The
// first 64 bytes are looked at in place, 16 at a time, since most searches of a
// scan end within them; memchr takes the rest.
const char* FindByte(const char* begin, std::size_t length, char byte) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(byte);
  for (; i + 16 <= length && i < 64; i += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin + i));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, wanted)));
    if (mask != 0) return begin + i + __builtin_ctz(mask);
  }
#endif
  return static_cast<const char*>(std::memchr(begin + i, byte, length - i));
}

// First byte in [begin, end) that is the lower-case letter `lower` or its capital.
const char* FindLetterEitherCase(const char* begin, const char* end, char lower) {
  for (; begin != end; ++begin) {
    if ((*begin | 0x20) == lower) return begin;
  }
  return nullptr;
}

}  // namespace

bool IsCharStart(std::string_view bytes, std::size_t& knownStart, std::size_t offset) {
  // The bytes from knownStart on pair up as characters. A byte below 0x80 always
  // ends a character (as a one-byte character or as a second byte), so only the
  // run of lead-range bytes just before `offset` decides: inside it the walk
  // takes two bytes at a time from the run's first byte. The run is measured
  // eight bytes at a time while it is that long (a run of Chinese text).
  std::size_t runStart = offset;
  while (runStart - knownStart >= 8 && AllLeadBytes(bytes.data() + runStart - 8)) runStart -= 8;
  while (runStart > knownStart && IsLeadByte(bytes[runStart - 1])) --runStart;
  const bool isStart = (offset - runStart) % 2 == 0;
  knownStart = isStart ? offset : offset + 1;
  return isStart;
}

Needle PrepareNeedle(std::string_view needle, bool ignoreCase) {
  // Candidates are found by one byte of the needle (the anchor) with a fast byte
  // scan; only then are the other bytes compared and the character start checked.
  // The anchor is the needle's first byte that is not common in text (IsCommonByte),
  // else its first byte. Ignoring case, it is also one that is not a letter, so
  // that it compares exactly; a needle of letters only is anchored on its first
  // letter. The choice makes the search faster, never different.
  const std::size_t m = needle.size();
  std::size_t anchor = m;
  for (std::size_t i = 0; i < m && anchor == m; ++i) {
    if (!IsCommonByte(needle[i]) && !(ignoreCase && IsAsciiLetter(needle[i]))) anchor = i;
  }
  for (std::size_t i = 0; i < m && anchor == m; ++i) {
    if (!(ignoreCase && IsAsciiLetter(needle[i]))) anchor = i;
  }
  Needle prepared;
  prepared.bytes = needle;
  prepared.ignoreCase = ignoreCase;
  prepared.anchorIsLetter = anchor == m;
  prepared.anchor = prepared.anchorIsLetter ? 0 : anchor;
  prepared.anchorByte = prepared.anchorIsLetter ? FoldAscii(needle[0]) : needle[anchor];
  prepared.wordWise = m >= 8 && m <= 16;
  if (prepared.wordWise) {
    prepared.head = Load8(needle.data());
    prepared.tail = Load8(needle.data() + m - 8);
    if (ignoreCase) {
      prepared.head = FoldWord(prepared.head);
      prepared.tail = FoldWord(prepared.tail);
    }
  }
  return prepared;
}

std::size_t FindCharWise(std::string_view bytes, std::size_t from, std::size_t regionEnd, std::string_view needle,
                         bool ignoreCase) {
  return FindCharWise(bytes, from, regionEnd, PrepareNeedle(needle, ignoreCase));
}

std::size_t FindCharWise(std::string_view bytes, std::size_t from, std::size_t regionEnd, const Needle& needle) {
  const std::size_t m = needle.bytes.size();
  if (regionEnd < from || regionEnd - from < m) return kNotFound;
  const std::size_t last = regionEnd - m;  // the last offset where the needle still fits
  const std::size_t anchor = needle.anchor;

  const char* data = bytes.data();
  std::size_t knownStart = from;
  std::size_t candidate = from;
  while (candidate <= last) {
    const char* scanBegin = data + candidate + anchor;
    const std::size_t scanLength = last - candidate + 1;
    const char* hit = needle.anchorIsLetter
                          ? FindLetterEitherCase(scanBegin, scanBegin + scanLength, needle.anchorByte)
                          : FindByte(scanBegin, scanLength, needle.anchorByte);
    if (hit == nullptr) return kNotFound;
    const std::size_t at = static_cast<std::size_t>(hit - data) - anchor;
    if (BytesMatch(data + at, needle) && IsCharStart(bytes, knownStart, at)) return at;
    candidate = at + 1;
  }
  return kNotFound;
}

}  // namespace zorvika::text_walk
