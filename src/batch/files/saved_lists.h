// The two lists a job keeps, read from their files into hash maps keyed by
// video address: the saved index beside the page folders, and the download
// archive a user names. Lines that are not entries are counted and passed over.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "batch/files/saved_lines.h"

namespace zorvika {

// programDirectory / "下载视频" / "zorvika-index.txt": the saved index.
// SavedIndexFile("/opt/z") == "/opt/z/下载视频/zorvika-index.txt".
std::filesystem::path SavedIndexFile(const std::filesystem::path& programDirectory);

// What a list file held.
struct ListRead {
  // The file exists but could not be read (a missing file reads as empty).
  bool unreadable = false;
  // Whole lines that are not entries (damaged, foreign); blank archive lines
  // are not counted.
  int skippedLines = 0;
};

// The saved index: each address's latest entry.
struct SavedIndex {
  std::unordered_map<std::string, SavedEntry> entries;
  // Entry lines that a later line of the same address replaced.
  int supersededLines = 0;
  ListRead read;
};

// The saved index in `text`. A last line without its line end is a write cut
// short (or still going on): it is left out and not counted.
// IndexFromText(IndexLine(a) + "junk\n" + IndexLine(b)) holds a and b, one line skipped.
SavedIndex IndexFromText(std::string_view text);

// The saved index in `file`.
SavedIndex LoadSavedIndex(const std::filesystem::path& file);

// The index with only its live lines: for each address the line of its
// latest entry, in the order those lines stand in `text`. Lines that are not
// entries, and a last line without its line end, are left out.
// CompactIndexText(IndexLine(a1) + "junk\n" + IndexLine(b) + IndexLine(a2))
//   == IndexLine(b) + IndexLine(a2), where a1 and a2 share their address.
std::string CompactIndexText(std::string_view text);

// An index with fewer superseded lines than this is never rewritten: reading a
// few thousand spare lines at a job's start costs less than rewriting the file.
inline constexpr int kIndexCompactionFloor = 2000;

// True when rewriting the index with its live lines only pays: it holds more
// superseded lines than live ones, and at least kIndexCompactionFloor of them.
bool IndexWantsCompaction(const SavedIndex& index);

// The download archive: its addresses.
struct DownloadArchive {
  std::unordered_set<std::string> addresses;
  ListRead read;
};

// The archive in `text`; a last line without its line end counts like any
// other (a file written by hand may lack it).
// ArchiveFromText("http://a/v/1\n\nhttp://a/v/2") holds both addresses.
DownloadArchive ArchiveFromText(std::string_view text);

// The archive in `file`.
DownloadArchive LoadDownloadArchive(const std::filesystem::path& file);

}  // namespace zorvika
