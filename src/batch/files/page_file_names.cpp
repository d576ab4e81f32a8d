#include "batch/files/page_file_names.h"

#include "batch/files/video_file_name.h"

namespace zorvika {
namespace {

// The file name of a title that leaves nothing once cleaned.
constexpr std::string_view kEmptyName = ".mp4";

std::string FoldedAscii(std::string name) {
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

}  // namespace

std::string PageFileNames::NameFor(const Text& title, const Text& rowNumber) {
  Text source = title;
  if (VideoFileName(source) == kEmptyName) source = rowNumber;
  if (VideoFileName(source) == kEmptyName) source = Text("_");  // a row without a number: never the bare ".mp4"

  std::string name = VideoFileName(source);
  for (int number = 2; taken_.count(FoldedAscii(name)) > 0; ++number) {
    name = VideoFileName(source, " (" + std::to_string(number) + ")");
  }
  taken_.insert(FoldedAscii(name));
  return name;
}

}  // namespace zorvika
