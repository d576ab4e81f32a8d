// SavedIndexFile and the loading of the two lists: the file read whole, then
// split into lines, each read by the rules of saved_lines.h.
#include "batch/files/saved_lists.h"

#include <fstream>
#include <optional>
#include <system_error>
#include <vector>

#include "batch/files/video_file_name.h"

namespace zorvika {
namespace {

// The whole file, "" when it is missing; none when it exists but cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
  std::error_code error;
  const bool exists = std::filesystem::exists(file, error);
  if (error) return std::nullopt;
  if (!exists) return std::string();
  if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  // Read in large blocks: the file may grow meanwhile (another run appends).
  std::string text;
  char block[1 << 16];
  while (in.read(block, sizeof block) || in.gcount() > 0) text.append(block, static_cast<std::size_t>(in.gcount()));
  if (in.bad()) return std::nullopt;
  return text;
}

// Calls `onLine` for every line of `text` without its line end, and tells
// whether it was ended.
template <typename OnLine>
void ForEachLine(std::string_view text, OnLine onLine) {
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      onLine(text.substr(start), false);
      return;
    }
    onLine(text.substr(start, end - start), true);
    start = end + 1;
  }
}

}  // namespace

std::filesystem::path SavedIndexFile(const std::filesystem::path& programDirectory) {
  return DownloadFolder(programDirectory) / "zorvika-index.txt";
}

SavedIndex IndexFromText(std::string_view text) {
  SavedIndex index;
  index.entries.reserve(text.size() / 64);  // an entry's line is rarely shorter
  ForEachLine(text, [&](std::string_view line, bool ended) {
    if (!ended) return;
    std::optional<SavedEntry> entry = ReadIndexLine(line);
    if (!entry) {
      ++index.read.skippedLines;
      return;
    }
    std::string address = entry->address;
    if (!index.entries.insert_or_assign(std::move(address), std::move(*entry)).second) ++index.supersededLines;
  });
  return index;
}

std::string CompactIndexText(std::string_view text) {
  // Each entry line with its address, then the lines that are their address's last.
  struct EntryLine {
    std::string_view line;  // with its line end
    std::string address;
  };
  std::vector<EntryLine> lines;
  std::unordered_map<std::string, std::size_t> lastLineOf;
  std::size_t start = 0;
  ForEachLine(text, [&](std::string_view line, bool ended) {
    const std::size_t lineStart = start;
    start += line.size() + 1;
    if (!ended) return;
    std::optional<SavedEntry> entry = ReadIndexLine(line);
    if (!entry) return;
    lastLineOf[entry->address] = lines.size();
    lines.push_back({text.substr(lineStart, line.size() + 1), std::move(entry->address)});
  });
  std::string compact;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (lastLineOf[lines[k].address] == k) compact.append(lines[k].line);
  }
  return compact;
}

bool IndexWantsCompaction(const SavedIndex& index) {
  return index.supersededLines >= kIndexCompactionFloor &&
         static_cast<std::size_t>(index.supersededLines) > index.entries.size();
}

SavedIndex LoadSavedIndex(const std::filesystem::path& file) {
  const std::optional<std::string> text = ReadWholeFile(file);
  if (!text) {
    SavedIndex index;
    index.read.unreadable = true;
    return index;
  }
  return IndexFromText(*text);
}

DownloadArchive ArchiveFromText(std::string_view text) {
  DownloadArchive archive;
  ForEachLine(text, [&](std::string_view line, bool) {
    ArchiveLine read = ReadArchiveLine(line);
    if (read.kind == ArchiveLineKind::kForeign) ++archive.read.skippedLines;
    if (read.kind == ArchiveLineKind::kAddress) archive.addresses.insert(std::move(read.address));
  });
  return archive;
}

DownloadArchive LoadDownloadArchive(const std::filesystem::path& file) {
  const std::optional<std::string> text = ReadWholeFile(file);
  if (!text) {
    DownloadArchive archive;
    archive.read.unreadable = true;
    return archive;
  }
  return ArchiveFromText(*text);
}

}  // namespace zorvika
