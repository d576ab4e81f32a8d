// Lengths, joins, comparison, byte-wise and character-wise cuts and small text
// builders.
#include "core/text_ops.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace zorvika {

int TextLength(const Text& text) { return text.length(); }

Text Concat(std::initializer_list<Text> parts) {
  std::size_t total = 0;
  // Summing the byte sizes first lets one reservation hold the joined text, so the appends below
  // do not reallocate.
  for (const Text& part : parts) total += part.bytes().size();
  std::string joined;
  joined.reserve(total);
  for (const Text& part : parts) joined += part.bytes();
  return Text(std::move(joined));
}

int CompareText(const Text& a, const Text& b) {
  const std::size_t common = std::min(a.bytes().size(), b.bytes().size());
  // memcmp compares the bytes as unsigned values.
  const int byBytes = common == 0 ? 0 : std::memcmp(a.c_str(), b.c_str(), common);
  // A byte difference within the common prefix decides; only when the prefix matches does length
  // decide, so "ab" against "abc" gives -1.
  if (byBytes != 0) return byBytes < 0 ? -1 : 1;
  if (a.bytes().size() == b.bytes().size()) return 0;
  return a.bytes().size() < b.bytes().size() ? -1 : 1;
}

Text TextLeft(const Text& text, int n) {
  if (n <= 0) return Text();
  // string_view::substr clamps the count to the size, so an n past the end yields the whole text.
  return Text(text.view().substr(0, static_cast<std::size_t>(n)));
}

Text TextRight(const Text& text, int n) {
  if (n <= 0) return Text();
  const std::size_t length = text.view().size();
  // Clamping take keeps length - take from wrapping: "abc" with n 5 gives take 3 and substr(0).
  const std::size_t take = std::min(length, static_cast<std::size_t>(n));
  return Text(text.view().substr(length - take));
}

Text TextMid(const Text& text, int startPos, int n) {
  const std::int64_t length = text.length();
  if (startPos < 1 || startPos > length || n <= 0) return Text();
  // Clips the count to the bytes from startPos to the end: "abc", 2, 10 gives min(10, 3 - 2 + 1) =
  // 2, so "bc".
  const std::int64_t take = std::min<std::int64_t>(n, length - startPos + 1);
  return Text(text.view().substr(static_cast<std::size_t>(startPos - 1), static_cast<std::size_t>(take)));
}

int NextCharacter(const Text& text, int position) {
  // Positions outside 1..length always step one byte.
  const bool leadByte = position >= 1 && position <= text.length() && text.ByteAt(position) >= 0x80;
  return position + (leadByte ? 2 : 1);
}

Text LeftWholeCharacters(const Text& text, int maxBytes) {
  if (maxBytes >= text.length()) return text;
  int end = 1;  // the first byte not taken
  while (end <= text.length() && NextCharacter(text, end) - 1 <= maxBytes) end = NextCharacter(text, end);
  return TextLeft(text, end - 1);
}

Text CharFromCode(unsigned char code) {
  if (code == 0) return Text();
  return Text(std::string(1, static_cast<char>(code)));
}

Text BlankText(int n) {
  if (n <= 0) return Text();
  return Text(std::string(static_cast<std::size_t>(n), ' '));
}

Text ToText(const Text& text) { return text; }

Text ToText(const Bytes& bytes) { return BytesToText(bytes); }

std::int32_t BitOr(std::initializer_list<std::int32_t> values) {
  std::uint32_t bits = 0;
  for (std::int32_t value : values) bits |= static_cast<std::uint32_t>(value);
  return static_cast<std::int32_t>(bits);
}

}  // namespace zorvika
