#include "app/toolkit/line_wrap.h"

namespace zorvika {

namespace {

// Brackets and punctuation that decide where a row may end.
constexpr std::u16string_view kOpeningBrackets = u"<([{\uFF08\u300A\u3010\u300C\u300E\u3008\u3014";  // （《【「『〈〔
constexpr std::u16string_view kClosingBrackets = u">)]}\uFF09\u300B\u3011\u300D\u300F\u3009\u3015";  // ）》】」』〉〕
constexpr std::u16string_view kClosingMarks = u",.!?:;\uFF0C\u3002\uFF01\uFF1F\u3001\uFF1B\uFF1A";    // ，。！？、；：

// The bracketed names: the opener at index i pairs with the closer at index i.
constexpr std::u16string_view kNameOpeners = u"<\u300A\u3010";  // < 《 【
constexpr std::u16string_view kNameClosers = u">\u300B\u3011";  // > 》 】

bool IsOneOf(std::u16string_view set, char16_t c) { return set.find(c) != std::u16string_view::npos; }
bool IsSpace(char16_t c) { return c == u' ' || c == u'\u3000'; }
bool IsWide(char16_t c) { return c >= 0x2E80; }  // CJK characters, CJK punctuation, full-width forms
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Whether a row may end before position `at` of `line` (0 < at < size).
bool MayBreakBefore(std::u16string_view line, std::size_t at) {
  const char16_t before = line[at - 1];
  const char16_t after = line[at];
  if (IsLowSurrogate(after)) return false;  // one character in two units
  if (IsOneOf(kClosingBrackets, after) || IsOneOf(kClosingMarks, after)) return false;
  if (IsOneOf(kOpeningBrackets, before)) return false;
  if (IsSpace(before) && !IsSpace(after)) return true;
  return IsWide(before) || IsWide(after);
}

// For each position of `line` (0 to size), whether a break there would split a
// bracketed name: the positions after its opener up to and including the one
// before its closer.
std::vector<bool> InsideNames(std::u16string_view line) {
  std::vector<bool> inside(line.size() + 1, false);
  for (std::size_t open = 0; open < line.size(); ++open) {
    const std::size_t kind = kNameOpeners.find(line[open]);
    if (kind == std::u16string_view::npos) continue;
    const std::size_t close = line.find(kNameClosers[kind], open + 1);
    if (close == std::u16string_view::npos) continue;  // an opener alone opens no name
    for (std::size_t at = open + 1; at <= close; ++at) inside[at] = true;
    open = close;
  }
  return inside;
}

// Characters from..to of `line` as a row: spaces at its end are dropped.
std::u16string_view Row(std::u16string_view line, std::size_t from, std::size_t to) {
  while (to > from && IsSpace(line[to - 1])) --to;
  return line.substr(from, to - from);
}

// The position after one character of `line` that starts at `at`.
std::size_t NextCharacter(std::u16string_view line, std::size_t at) {
  ++at;
  while (at < line.size() && IsLowSurrogate(line[at])) ++at;
  return at;
}

// Where the row of `line` that starts at `start` ends: the last break that
// fits, one outside names first; failing both, where the room ends.
std::size_t RowEnd(std::u16string_view line, std::size_t start, const std::vector<bool>& insideName, double width,
                   const TextWidthFunction& widthOf) {
  std::size_t fitting = 0;
  std::size_t fittingOutsideName = 0;
  for (std::size_t at = start + 1; at < line.size(); ++at) {
    if (!MayBreakBefore(line, at)) continue;
    if (widthOf(Row(line, start, at)) > width) break;
    fitting = at;
    if (!insideName[at]) fittingOutsideName = at;
  }
  if (fittingOutsideName > 0) return fittingOutsideName;
  if (fitting > 0) return fitting;
  std::size_t end = NextCharacter(line, start);
  while (end < line.size()) {
    const std::size_t next = NextCharacter(line, end);
    if (widthOf(line.substr(start, next - start)) > width) break;
    end = next;
  }
  return end;
}

// Appends the rows of one line (no line break inside) to `rows`.
void WrapLine(std::u16string_view line, double width, const TextWidthFunction& widthOf,
              std::vector<std::u16string>& rows) {
  const std::vector<bool> insideName = InsideNames(line);
  std::size_t start = 0;
  while (widthOf(Row(line, start, line.size())) > width) {
    const std::size_t end = RowEnd(line, start, insideName, width, widthOf);
    rows.emplace_back(Row(line, start, end));
    start = end;
    while (start < line.size() && IsSpace(line[start])) ++start;
    if (start == line.size()) return;  // the last row was cut where the room ended
  }
  rows.emplace_back(Row(line, start, line.size()));
}

}  // namespace

std::vector<std::u16string> WrapRows(std::u16string_view text, double width, const TextWidthFunction& widthOf) {
  std::vector<std::u16string> rows;
  std::size_t start = 0;
  for (;;) {
    const std::size_t lineFeed = text.find(u'\n', start);
    std::u16string_view line = text.substr(start, lineFeed == std::u16string_view::npos ? text.size() - start
                                                                                        : lineFeed - start);
    if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
    WrapLine(line, width, widthOf, rows);
    if (lineFeed == std::u16string_view::npos) return rows;
    start = lineFeed + 1;
  }
}

}  // namespace zorvika
