// The lines of the two lists a job keeps beside its videos: the saved index
// (one saved video a line: its address, page folder, file name and size,
// closed by a checksum, so that a torn or foreign line is told apart) and the
// download archive (one video address a line, as people write it by hand).
// All text here is UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorvika {

// One saved video as the index holds it.
struct SavedEntry {
  std::string address;     // the video's address, UTF-8
  std::string pageFolder;  // the name of its page folder below 下载视频, "10"
  std::string fileName;    // its file in that folder, UTF-8, "d-02.mp4"
  std::uint64_t bytes = 0;

  friend bool operator==(const SavedEntry&, const SavedEntry&) = default;
};

// The index line of `entry`, with its line end: the address, the page folder,
// the file name and the size, separated by tabs, then the CRC-32 (8 lowercase
// hex digits) of everything before the tab in front of it. In the three text
// fields "%", tab, line ends and the other control bytes are written as %XX.
// IndexLine({"http://a/v/1", "10", "d-02.mp4", 250000})
//   == "http://a/v/1\t10\td-02.mp4\t250000\t<crc>\n"
std::string IndexLine(const SavedEntry& entry);

// The entry of one index line (without its line end; a CR before it is
// dropped), or none when the line is not one IndexLine writes: a wrong field
// count or checksum, a bad escape or size, an empty address, or a page folder
// or file name that is not a plain name ("", ".", "..", or holding "/" or "\").
// ReadIndexLine(IndexLine(entry) without "\n") == entry.
std::optional<SavedEntry> ReadIndexLine(std::string_view line);

// What one line of a download archive holds.
enum class ArchiveLineKind {
  kBlank,    // nothing but spaces and tabs: passed over
  kAddress,  // a video address
  kForeign,  // something else: a line to warn about
};

struct ArchiveLine {
  ArchiveLineKind kind = ArchiveLineKind::kBlank;
  std::string address;  // for kAddress
};

// One archive line (without its line end; a CR before it is dropped), leading
// and trailing spaces and tabs trimmed: an address is any run of bytes above
// 0x20 other than 0x7F, and the line holds nothing else.
// ReadArchiveLine(" http://a/v/1\r") == {kAddress, "http://a/v/1"};
// ReadArchiveLine("a b") is kForeign.
ArchiveLine ReadArchiveLine(std::string_view line);

// The form of `address` that the archive holds: its bytes, with spaces and
// control bytes written as %XX so that it is one archive line.
// ArchiveAddress("http://a/v 1") == "http://a/v%201".
std::string ArchiveAddress(std::string_view address);

// CRC-32 (IEEE 802.3, as zlib computes it) of `bytes`.
// Crc32("123456789") == 0xCBF43926.
std::uint32_t Crc32(std::string_view bytes);

}  // namespace zorvika
