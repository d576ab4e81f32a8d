#include "extract/codepage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "core/memory_advice.h"
#include "extract/codepage_backend.h"

namespace zorvika {

namespace {

constexpr char16_t kReplacementCharacter = 0xFFFD;
constexpr char kQuestionMark = '?';

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// A lead byte of code page 936 starts a two-byte character.
bool IsCp936LeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

// Code page 936 as two flat tables, one per direction, each built from the
// backend on its first use: a window that only shows code page text never pays
// for the other direction, the costlier one to ask for.
//
// formOfUnit[u] is the code page form of the BMP unit u: a value below 0x100 is
// a one-byte form (0x80 for U+20AC), a value from 0x8100 on is a two-byte form
// (lead << 8 | trail), and 0 means the code page has no form (U+0000 itself is
// never looked up).
//
// unitOfForm[b] is the unit of the one-byte form b, unitOfForm[lead << 8 | trail]
// the unit of a two-byte form; 0 means undefined. The two ranges do not overlap
// because every lead byte is 0x81 or above.
using FormOfUnitTable = std::array<std::uint16_t, 0x10000>;
using UnitOfFormTable = std::array<char16_t, 0x10000>;

std::unique_ptr<FormOfUnitTable> BuildFormOfUnit() {
  auto formOfUnit = std::make_unique<FormOfUnitTable>();
  // ASCII is the same in code page 936; it also keeps the table useful should
  // the platform converter be missing.
  for (unsigned byte = 1; byte < 0x80; ++byte) (*formOfUnit)[byte] = static_cast<std::uint16_t>(byte);
  Cp936Backend backend;
  if (!backend.available()) return formOfUnit;
  for (unsigned unit = 0x80; unit < 0x10000; ++unit) {
    if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) continue;
    const std::string form = backend.FormOfUnit(static_cast<char16_t>(unit));
    const auto first = form.empty() ? 0u : static_cast<unsigned char>(form[0]);
    if (form.size() == 1 && first != 0) {
      (*formOfUnit)[unit] = static_cast<std::uint16_t>(first);
    } else if (form.size() == 2 && IsCp936LeadByte(first)) {
      (*formOfUnit)[unit] = static_cast<std::uint16_t>(first << 8 | static_cast<unsigned char>(form[1]));
    }
  }
  return formOfUnit;
}

std::unique_ptr<UnitOfFormTable> BuildUnitOfForm() {
  auto unitOfForm = std::make_unique<UnitOfFormTable>();
  for (unsigned byte = 1; byte < 0x80; ++byte) (*unitOfForm)[byte] = static_cast<char16_t>(byte);
  Cp936Backend backend;
  if (!backend.available()) return unitOfForm;
  for (unsigned byte = 0x80; byte < 0x100; ++byte) {
    if (IsCp936LeadByte(static_cast<unsigned char>(byte))) continue;
    const char single[1] = {static_cast<char>(byte)};
    if (auto unit = backend.UnitOfForm(std::string_view(single, 1))) (*unitOfForm)[byte] = *unit;
  }
  // A two-byte form is a lead byte and a trail byte from 0x40 to 0xFE other
  // than 0x7F; no other pair is a character of the code page.
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      if (auto unit = backend.UnitOfForm(std::string_view(pair, 2))) (*unitOfForm)[lead << 8 | trail] = *unit;
    }
  }
  return unitOfForm;
}

// Each built on first use (thread-safe) and never destroyed, so that a worker
// thread still converting while the program exits cannot meet freed tables.
const FormOfUnitTable& FormOfUnit() {
  static const FormOfUnitTable* const table = BuildFormOfUnit().release();
  return *table;
}
const UnitOfFormTable& UnitOfForm() {
  static const UnitOfFormTable* const table = BuildUnitOfForm().release();
  return *table;
}

// Writes the code page form `form` (formOfUnit of some unit) at `out`, "?" when
// it is 0; returns the end of what it wrote (one or two bytes).
inline char* PutForm(std::uint16_t form, char* out) {
  if (form >= 0x100) {
    out[0] = static_cast<char>(form >> 8);
    out[1] = static_cast<char>(form & 0xFF);
    return out + 2;
  }
  *out = form == 0 ? kQuestionMark : static_cast<char>(form);
  return out + 1;
}

std::uint64_t Load8(const unsigned char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

constexpr std::uint64_t kHighBits = 0x8080808080808080u;
constexpr std::uint64_t kLowBits = 0x0101010101010101u;

// Whether the three bytes from `at` are a sequence of lead E1 to EC (no range
// narrowed) and two continuation bytes: most characters of a Chinese page.
inline bool IsPlainThreeByteSequence(const unsigned char* at) {
  return at[0] >= 0xE1 && at[0] <= 0xEC && (at[1] & 0xC0) == 0x80 && (at[2] & 0xC0) == 0x80;
}

inline char32_t UnitOfThreeBytes(const unsigned char* at) {
  return (at[0] & 0x0Fu) << 12 | (at[1] & 0x3Fu) << 6 | (at[2] & 0x3Fu);
}

// One UTF-8 sequence as Utf8ToUtf16 reads it, from a lead byte of 0x80 or
// above: the code point of a well-formed sequence, or, for a maximal ill-formed
// subsequence (one U+FFFD), wellFormed false; `next` is where the following
// sequence starts.
// DecodeSequence("\xE4\xB8\x8B", 3, 0) == {0x4E0B, true, 3};
// DecodeSequence("\xE4\xB8" "a", 3, 0) == {.., false, 2}.
struct Utf8Sequence {
  char32_t codePoint;
  bool wellFormed;
  std::size_t next;
};

[[gnu::always_inline]] inline Utf8Sequence DecodeSequence(const unsigned char* utf8, std::size_t size, std::size_t i) {
  const unsigned char lead = utf8[i];
  // Number of continuation bytes and the allowed range of the first one
  // (narrowed after E0, ED, F0 and F4 to rule out overlong forms, encoded
  // surrogates and values above U+10FFFF).
  int continuations;
  char32_t codePoint;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    continuations = 1;
    codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    continuations = 2;
    codePoint = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    continuations = 3;
    codePoint = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    // A lone continuation byte, C0, C1 or F5 to FF: one byte, one U+FFFD.
    return {0, false, i + 1};
  }
  ++i;
  for (int k = 0; k < continuations; ++k) {
    // The bytes so far are one maximal ill-formed subsequence; the next
    // sequence starts at the byte that broke it.
    if (i == size || utf8[i] < low || utf8[i] > high) return {0, false, i};
    codePoint = codePoint << 6 | (utf8[i] & 0x3F);
    low = 0x80;
    high = 0xBF;
    ++i;
  }
  return {codePoint, true, i};
}

// Converts the sequence (well-formed or not) that starts with the byte at `i`,
// 0x80 or above, as Utf8ToUtf16 decodes it, writing its form at `out`; returns
// where the next sequence starts.
std::size_t ConvertOneSequence(const std::uint16_t* forms, const unsigned char* utf8, std::size_t size,
                               std::size_t i, char*& out) {
  const Utf8Sequence sequence = DecodeSequence(utf8, size, i);
  if (!sequence.wellFormed) {
    out = PutForm(forms[kReplacementCharacter], out);
  } else if (sequence.codePoint < 0x10000) {
    out = PutForm(forms[sequence.codePoint], out);
  } else {
    *out++ = kQuestionMark;  // no character outside the BMP has a form
  }
  return sequence.next;
}

// Converts UTF-8 to code page 936 and appends it to `result`, stopping before
// the first zero byte (U+0000, and nothing else in UTF-8, ends the text). Each
// step converts what Utf16ToGbk(Utf8ToUtf16(...)) makes of the same bytes: ASCII
// as it is, a run of it eight bytes at a time; a well-formed sequence to its
// form; a character outside the BMP to "?"; each maximal ill-formed subsequence
// to the form of U+FFFD. The output goes through a buffer of a few kilobytes,
// appended whenever it fills, so that the result is written once, in order, and
// holds no more memory than it needs.
void AppendCp936(const FormOfUnitTable& formOfUnit, const unsigned char* utf8, std::size_t size, std::string& result) {
  constexpr std::size_t kBufferBytes = 16 * 1024;
  constexpr std::size_t kStepRoom = 8;  // the most one step writes: eight ASCII bytes
  char buffer[kBufferBytes];
  char* const end = buffer + kBufferBytes - kStepRoom;  // no step starts beyond
  const std::uint16_t* const forms = formOfUnit.data();
  char* out = buffer;
  std::size_t i = 0;
  while (i < size) {
    if (out > end) {
      result.append(buffer, static_cast<std::size_t>(out - buffer));
      out = buffer;
    }
    const unsigned char lead = utf8[i];
    if (lead < 0x80) {
      // Up to a word that holds a byte of 0x80 or above or a zero byte.
      while (i + 8 <= size && out <= end) {
        const std::uint64_t word = Load8(utf8 + i);
        if (((word | (word - kLowBits)) & kHighBits) != 0) break;
        std::memcpy(out, &word, sizeof word);
        out += 8;
        i += 8;
      }
      while (i < size && utf8[i] < 0x80 && out <= end) {
        if (utf8[i] == 0) {
          size = i;  // the text ends here
          break;
        }
        *out++ = static_cast<char>(utf8[i++]);
      }
      continue;
    }
    if (i + 3 <= size && IsPlainThreeByteSequence(utf8 + i)) {
      out = PutForm(forms[UnitOfThreeBytes(utf8 + i)], out);
      i += 3;
      continue;
    }
    i = ConvertOneSequence(forms, utf8, size, i, out);
  }
  result.append(buffer, static_cast<std::size_t>(out - buffer));
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  const size_t size = utf8.size();
  // Every byte yields at most one unit (a four-byte sequence yields two).
  std::u16string utf16(size, u'\0');
  char16_t* out = utf16.data();
  size_t i = 0;
  while (i < size) {
    const unsigned char lead = bytes[i];
    if (lead < 0x80) {
      *out++ = lead;
      ++i;
      continue;
    }
    const Utf8Sequence sequence = DecodeSequence(bytes, size, i);
    i = sequence.next;
    if (!sequence.wellFormed) {
      *out++ = kReplacementCharacter;
    } else if (sequence.codePoint < 0x10000) {
      *out++ = static_cast<char16_t>(sequence.codePoint);
    } else {
      const char32_t above = sequence.codePoint - 0x10000;
      *out++ = static_cast<char16_t>(0xD800 + (above >> 10));
      *out++ = static_cast<char16_t>(0xDC00 + (above & 0x3FF));
    }
  }
  utf16.resize(static_cast<size_t>(out - utf16.data()));
  return utf16;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string utf8;
  utf8.reserve(utf16.size() * 3);
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t codePoint = utf16[i];
    if (IsHighSurrogate(codePoint) && i + 1 < utf16.size() && IsLowSurrogate(utf16[i + 1])) {
      codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (IsHighSurrogate(codePoint) || IsLowSurrogate(codePoint)) {
      codePoint = kReplacementCharacter;
    }
    if (codePoint < 0x80) {
      utf8 += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
      utf8 += static_cast<char>(0xC0 | codePoint >> 6);
      utf8 += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
      utf8 += static_cast<char>(0xE0 | codePoint >> 12);
      utf8 += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
      utf8 += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
      utf8 += static_cast<char>(0xF0 | codePoint >> 18);
      utf8 += static_cast<char>(0x80 | (codePoint >> 12 & 0x3F));
      utf8 += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
      utf8 += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
  }
  return utf8;
}

Text Utf16ToGbk(std::u16string_view utf16) {
  const FormOfUnitTable& formOfUnit = FormOfUnit();
  // Every unit yields at most two bytes.
  std::string gbk(utf16.size() * 2, '\0');
  char* out = gbk.data();
  for (size_t i = 0; i < utf16.size(); ++i) {
    const char16_t unit = utf16[i];
    if (unit < 0x80) {
      if (unit == 0) break;
      *out++ = static_cast<char>(unit);
      continue;
    }
    if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      // A character outside the BMP (a whole surrogate pair) or a lone surrogate.
      if (IsHighSurrogate(unit) && i + 1 < utf16.size() && IsLowSurrogate(utf16[i + 1])) ++i;
      *out++ = kQuestionMark;
      continue;
    }
    const std::uint16_t form = formOfUnit[unit];
    if (form == 0) {
      *out++ = kQuestionMark;
    } else if (form < 0x100) {
      *out++ = static_cast<char>(form);
    } else {
      *out++ = static_cast<char>(form >> 8);
      *out++ = static_cast<char>(form & 0xFF);
    }
  }
  return Text(std::string_view(gbk.data(), static_cast<size_t>(out - gbk.data())));
}

std::u16string GbkToUtf16(const Text& text) {
  const UnitOfFormTable& unitOfForm = UnitOfForm();
  const std::string_view bytes = text.view();
  std::u16string utf16;
  utf16.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (!IsCp936LeadByte(byte)) {
      const char16_t unit = unitOfForm[byte];
      utf16 += unit != 0 ? unit : static_cast<char16_t>(kQuestionMark);
      continue;
    }
    if (i + 1 == bytes.size()) {
      utf16 += static_cast<char16_t>(kQuestionMark);  // A stray first byte at the end.
      break;
    }
    // The byte after a lead byte belongs to its character whatever its value,
    // so an undefined pair is one "?".
    const auto trail = static_cast<unsigned char>(bytes[++i]);
    const char16_t unit = unitOfForm[byte << 8 | trail];
    utf16 += unit != 0 ? unit : static_cast<char16_t>(kQuestionMark);
  }
  return utf16;
}

std::string GbkToUtf8(const Text& text) { return Utf16ToUtf8(GbkToUtf16(text)); }

Text Utf8ToGbkText(std::string_view utf8) {
  // ASCII is the same in code page 936: a text of it alone (a host name, a
  // setting) is taken as it is, without the table.
  const auto notAscii = std::find_if(utf8.begin(), utf8.end(), [](char c) {
    return c == '\0' || static_cast<unsigned char>(c) >= 0x80;
  });
  if (notAscii == utf8.end() || *notAscii == '\0') {
    return Text(utf8.substr(0, static_cast<std::size_t>(notAscii - utf8.begin())));
  }
  const FormOfUnitTable& formOfUnit = FormOfUnit();
  // Each sequence of n bytes gives at most n bytes, unless U+FFFD has a two-byte
  // form (not in code page 936 as Windows or glibc define it): then a one-byte
  // ill-formed sequence gives two.
  const bool wideReplacement = formOfUnit[kReplacementCharacter] >= 0x100;
  std::string gbk;
  gbk.reserve(wideReplacement ? utf8.size() * 2 : utf8.size());
  PreferHugePages(gbk.data(), gbk.capacity());
  AppendCp936(formOfUnit, reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size(), gbk);
  return Text(std::move(gbk));
}

}  // namespace zorvika
