// The readers of the saved index's and the download archive's lines over any
// bytes: a line read back as an entry names a plain file in a plain page
// folder and writes back to a line that reads as the same entry; whole files
// of lines load without harm, and what the archive takes is one archive line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "batch/files/saved_lines.h"
#include "batch/files/saved_lists.h"
#include "fuzz_support.h"

using namespace zorvika;
using zorvika::fuzz::Require;

namespace {

bool PlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

std::size_t LineEnds(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) count += c == '\n' ? 1 : 0;
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  if (const std::optional<SavedEntry> entry = ReadIndexLine(input)) {
    Require(!entry->address.empty(), "an entry has an address");
    Require(PlainName(entry->pageFolder) && PlainName(entry->fileName), "an entry stays inside 下载视频");
    const std::string line = IndexLine(*entry);
    Require(line.find('\n') == line.size() - 1, "an index line is one line");
    Require(ReadIndexLine(std::string_view(line).substr(0, line.size() - 1)) == entry, "an entry reads back");
  }

  const SavedIndex index = IndexFromText(input);
  Require(index.entries.size() + static_cast<std::size_t>(index.read.skippedLines) <= LineEnds(input),
          "only ended lines count");
  for (const auto& [address, entry] : index.entries) {
    Require(address == entry.address, "an entry is keyed by its address");
  }

  const DownloadArchive archive = ArchiveFromText(input);
  for (const std::string& address : archive.addresses) {
    Require(!address.empty(), "an archived address is not empty");
    for (const char c : address) {
      Require(static_cast<unsigned char>(c) > 0x20 && c != 0x7F, "an archived address has no space or control byte");
    }
  }
  if (!input.empty()) {
    const std::string archived = ArchiveAddress(input);
    const ArchiveLine line = ReadArchiveLine(archived);
    Require(line.kind == ArchiveLineKind::kAddress && line.address == archived, "an archived address reads back");
  }
  return 0;
}
