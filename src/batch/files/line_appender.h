// Appends whole lines to a list file that other processes may append to at the
// same time: each line goes in one write under the file's lock, so lines never
// interleave, and a last line that a killed writer left without its line end
// is dealt with before the next line follows it; the whole file can be
// rewritten under the same lock (a list compacted). Platform backend:
// line_appender_posix.cpp, line_appender_win32.cpp.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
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

  // Replaces the file's text with rewrite(text) while holding the writers'
  // lock, so that no line is appended meanwhile. The new text goes into a
  // temporary file beside it, flushed to the disk and renamed over the file,
  // so that a kill at any moment leaves either the old file or the new one
  // whole. A writer holding the old file open, in this process or another,
  // sees under the lock that its name now names another file, and opens that
  // before it appends (on Windows no writer holds it open between lines). False when it could not be done (on Windows, while a
  // run of an earlier version holds the file open, say): the file stays as it
  // was.
  // index.Rewrite(CompactIndexText);
  bool Rewrite(const std::function<std::string(std::string_view)>& rewrite);

 private:
  static constexpr std::intptr_t kNoHandle = -1;

  // Closes the handle (a later call opens the file by its name again).
  void Close();

  std::filesystem::path file_;
  TornLastLine torn_;
  // The platform's handle of the file that holds the writers' lock: the list
  // itself (POSIX) or a lock file beside it (Windows).
  std::intptr_t handle_ = kNoHandle;
};

}  // namespace zorvika
