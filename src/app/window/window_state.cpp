/*
 * Reads, applies and writes the main window's remembered page range and position. ReadWindowState
 * parses a KEY = VALUE file and keeps a value only when IsRememberedPage or Coordinate accepts it.
 * WithRememberedState copies what was kept into a layout, and WriteWindowState writes the same
 * format. IsRememberedPage is the one page check used by all three.
 */
#include "app/window/window_state.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "app/job_view/main_window_controls.h"
#include "app/settings/replace_file.h"

namespace zorvika {
namespace {

// Positions beyond this many pixels from the origin are no screen's.
constexpr int kFarthestCoordinate = 1000000;

// Strips spaces, tabs and the CR that a CRLF line end leaves, so such files still parse; all-blank
// text gives "".
std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  const std::size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

std::optional<int> Coordinate(const std::string& value) {
  int number = 0;
  const char* end = value.data() + value.size();
  const auto [stop, error] = std::from_chars(value.data(), end, number);
  // stop must reach end, so "12px" or "" is refused; from_chars also refuses a leading '+', and a
  // value out of range gives none.
  if (error != std::errc() || stop != end || number < -kFarthestCoordinate || number > kFarthestCoordinate) {
    return std::nullopt;
  }
  return number;
}

}  // namespace

bool IsRememberedPage(const Text& text) {
  const std::string& bytes = text.bytes();
  // Only ASCII digits count, so a sign, a space or empty text is refused.
  return !bytes.empty() && bytes.size() <= 10 && bytes.find_first_not_of("0123456789") == std::string::npos;
}

WindowState ReadWindowState(const std::filesystem::path& file) {
  WindowState state;
  std::ifstream in(file, std::ios::binary);
  if (!in) return state;
  std::optional<int> left;
  std::optional<int> top;
  for (std::string line; std::getline(in, line);) {
    const std::size_t equals = line.find('=');
    // Lines without '=' are skipped like comments. A repeated key overwrites an earlier one, and
    // for left and top the last line wins even when its value is bad.
    if (line.starts_with('#') || equals == std::string::npos) continue;
    const std::string key = Trimmed(line.substr(0, equals));
    const std::string value = Trimmed(line.substr(equals + 1));
    if (key == "first-page" && IsRememberedPage(Text(value))) state.firstPage = Text(value);
    if (key == "last-page" && IsRememberedPage(Text(value))) state.lastPage = Text(value);
    if (key == "left") left = Coordinate(value);
    if (key == "top") top = Coordinate(value);
  }
  // A place needs both coordinates; a file with only left keeps no place.
  if (left && top) state.place = WindowPlace{*left, *top};
  return state;
}

WindowLayout WithRememberedState(WindowLayout layout, const WindowState& state) {
  for (ControlLayout& control : layout.controls) {
    if (control.name == kFirstPageBox && IsRememberedPage(state.firstPage)) control.caption = state.firstPage;
    if (control.name == kLastPageBox && IsRememberedPage(state.lastPage)) control.caption = state.lastPage;
  }
  if (state.place) layout.place = state.place;
  return layout;
}

bool WriteWindowState(const std::filesystem::path& file, const WindowState& state) {
  std::ostringstream text;
  text << "# The Zorvika window's last page range and place, written when it closes.\n";
  if (IsRememberedPage(state.firstPage)) text << "first-page = " << state.firstPage.bytes() << "\n";
  if (IsRememberedPage(state.lastPage)) text << "last-page = " << state.lastPage.bytes() << "\n";
  if (state.place) text << "left = " << state.place->left << "\ntop = " << state.place->top << "\n";
  // ReplaceFileContents gives empty text on success, so any text it gives back means false.
  return ReplaceFileContents(file, text.str()).empty();
}

}  // namespace zorvika
