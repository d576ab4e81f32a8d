#include "batch/page_file_names.h"

#include <string_view>

#include "batch/video_file_name.h"

namespace zorvika {
namespace {

constexpr std::string_view kExtension = ".mp4";

std::string FoldedAscii(std::string name) {
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

// `stem` + `suffix` + ".mp4", the stem cut at a UTF-8 character boundary so
// that the whole stays within kMaxFileNameBytes.
std::string Joined(std::string stem, const std::string& suffix) {
  const std::size_t room = kMaxFileNameBytes - kExtension.size() - suffix.size();
  if (stem.size() > room) {
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) --cut;
    stem.resize(cut);
  }
  return stem + suffix + std::string(kExtension);
}

}  // namespace

std::string PageFileNames::NameFor(const Text& title, const Text& rowNumber) {
  std::string stem = VideoFileName(title);
  stem.resize(stem.size() - kExtension.size());
  if (stem.empty()) {
    stem = VideoFileName(rowNumber);
    stem.resize(stem.size() - kExtension.size());
  }
  if (stem.empty()) stem = "_";  // a row without a number: never the bare ".mp4"
  std::string name = Joined(stem, "");
  for (int number = 2; taken_.count(FoldedAscii(name)) > 0; ++number) {
    name = Joined(stem, " (" + std::to_string(number) + ")");
  }
  taken_.insert(FoldedAscii(name));
  return name;
}

}  // namespace zorvika
