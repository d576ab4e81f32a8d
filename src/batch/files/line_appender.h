// Appends whole lines to a list file that other processes may append to at the
// same time: each line goes in one write under the file's lock, so lines never
// interleave, and a last line that a killed writer left without its line end
// is dealt with before the next line follows it. Platform backend:
// line_appender_posix.cpp, line_appender_win32.cpp.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace zorvika {

// What becomes of a last line found without its line end.
enum class TornLastLine {
  kDrop,  // it is cut off (the saved index: its writer always ends a line)
  kEnd,   // it gets its line end (the archive: a file written by hand may lack it)
};

class LineAppender {
 public:
  // Nothing is opened yet: the file (not its folder) is created at the first
  // Append.
  LineAppender(std::filesystem::path file, TornLastLine torn);
  ~LineAppender();
  LineAppender(const LineAppender&) = delete;
  LineAppender& operator=(const LineAppender&) = delete;

  // Appends `line`, which ends in "\n" and holds no other line end, at the
  // end of the file in one write while holding the file's lock; false when the
  // file cannot be opened or written (then nothing of the line stays).
  // LineAppender index(folder / "zorvika-index.txt", TornLastLine::kDrop);
  // index.Append(IndexLine(entry));
  bool Append(std::string_view line);

  // Opens the file for appending, creating it when missing (Append does so
  // itself); false when it cannot be.
  bool Open();

 private:
  static constexpr std::intptr_t kNoHandle = -1;

  std::filesystem::path file_;
  TornLastLine torn_;
  std::intptr_t handle_ = kNoHandle;  // the platform's file handle
};

}  // namespace zorvika
