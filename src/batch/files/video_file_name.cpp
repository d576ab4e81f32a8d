#include "batch/files/video_file_name.h"

#include <array>

#include "extract/codepage.h"

namespace zorvika {
namespace {

const Text kVideoFolder("\xCF\xC2\xD4\xD8\xCA\xD3\xC6\xB5");  // 下载视频
constexpr std::string_view kVideoExtension = ".mp4";

bool IsControlCharacter(unsigned char byte) { return byte <= 0x1F || byte == 0x7F; }

bool IsWindowsReservedCharacter(unsigned char byte) {
  return byte == '<' || byte == '>' || byte == ':' || byte == '"' || byte == '|' || byte == '*';
}

// In UTF-8 every byte below 0x80 is a whole character, so these byte-wise
// changes never touch a part of a longer character.
std::string CleanName(const std::string& utf8, FileNameRules rules) {
  std::string cleaned;
  cleaned.reserve(utf8.size());
  for (char c : utf8) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte == '?') continue;
    if (byte == '/' || byte == '\\' || IsControlCharacter(byte) ||
        (rules == FileNameRules::kWindows && IsWindowsReservedCharacter(byte))) {
      cleaned += '_';
    } else {
      cleaned += c;
    }
  }
  return cleaned;
}

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The longest beginning of `utf8` of at most `maxBytes` bytes that ends on a
// character boundary (a continuation byte 10xxxxxx never starts a character).
std::string CutAtCharacterBoundary(const std::string& utf8, std::size_t maxBytes) {
  if (utf8.size() <= maxBytes) return utf8;
  std::size_t end = maxBytes;
  while (end > 0 && IsContinuationByte(utf8[end])) --end;
  return utf8.substr(0, end);
}

// The longest beginning of `utf8` whose characters take at most `maxUnits`
// UTF-16 units (a four-byte UTF-8 character takes two).
std::string CutToUtf16Units(const std::string& utf8, std::size_t maxUnits) {
  std::size_t units = 0;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t unitsOfCharacter = lead >= 0xF0 ? 2 : 1;
    if (units + unitsOfCharacter > maxUnits) break;
    units += unitsOfCharacter;
    ++i;
    while (i < utf8.size() && IsContinuationByte(utf8[i])) ++i;
  }
  return utf8.substr(0, i);
}

std::string DropTrailingDotsAndSpaces(std::string name) {
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
  return name;
}

std::string AsciiUpper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// Windows opens a device, not a file, for these names, whatever the extension
// and with spaces before it: "con", "Com1.mp4" and "NUL .x.mp4" are all devices.
bool IsWindowsDeviceName(const std::string& stem) {
  static const std::array<std::string_view, 24> kDevices = {
      "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5",   "COM6",    "COM7", "COM8",
      "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9", "CONIN$", "CONOUT$"};
  std::string base = stem.substr(0, stem.find('.'));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  base = AsciiUpper(base);
  for (std::string_view device : kDevices) {
    if (base == device) return true;
  }
  return false;
}

// The part of a Windows file name before the suffix and ".mp4", from a cleaned stem.
std::string WindowsStem(const std::string& cleaned, std::size_t suffixSize) {
  const std::size_t maxUnits = kMaxFileNameUtf16Units - kVideoExtension.size() - suffixSize;
  std::string stem = DropTrailingDotsAndSpaces(CutToUtf16Units(cleaned, maxUnits));
  if (IsWindowsDeviceName(stem)) {
    // The leading "_" may push a full-length stem over the limit; cutting again
    // cannot make a device name, since the stem now starts with "_".
    stem = DropTrailingDotsAndSpaces(CutToUtf16Units("_" + stem, maxUnits));
  }
  return stem;
}

}  // namespace

std::filesystem::path PathFromUtf8(std::string_view utf8) { return std::filesystem::path(Utf8ToUtf16(utf8)); }

std::filesystem::path PathFromGbk(const Text& text) { return std::filesystem::path(GbkToUtf16(text)); }

std::filesystem::path DownloadFolder(const std::filesystem::path& programDirectory) {
  return programDirectory / PathFromGbk(kVideoFolder);
}

std::filesystem::path PageFolder(const std::filesystem::path& programDirectory, const Text& pageNumber) {
  return DownloadFolder(programDirectory) / PathFromGbk(pageNumber);
}

std::string VideoFileNameFor(const Text& title, FileNameRules rules, std::string_view suffix) {
  const std::string cleaned = CleanName(GbkToUtf8(title), rules);
  const std::string stem =
      rules == FileNameRules::kWindows
          ? WindowsStem(cleaned, suffix.size())
          : CutAtCharacterBoundary(cleaned, kMaxFileNameBytes - kVideoExtension.size() - suffix.size());
  return stem + std::string(suffix) + std::string(kVideoExtension);
}

std::string VideoFileName(const Text& title, std::string_view suffix) {
  return VideoFileNameFor(title, kPlatformFileNameRules, suffix);
}

}  // namespace zorvika
