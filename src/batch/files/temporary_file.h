// A file written under a temporary name in the folder of its target and given
// its final name only once it is complete, so that the final name never shows a
// half-written file. The temporary names are recognisable, so that files left
// behind by a process that died can be found and removed. Platform backend:
// temporary_file_linux.cpp, temporary_file_win32.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace zorvika {

class TemporaryFile {
 public:
  // Creates a new, empty file named ".zorvika-<unique>.part" in `folder`, which
  // must exist. IsOpen() tells whether that worked.
  explicit TemporaryFile(const std::filesystem::path& folder);
  // Removes the file unless it was committed.
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool IsOpen() const { return handle_ != kNoHandle; }
  const std::filesystem::path& path() const { return path_; }

  // Appends bytes at the end; false when they could not all be written.
  bool Write(const unsigned char* data, std::size_t size);
  // Empties the file; false on failure.
  bool Truncate();

  // Flushes the bytes to the disk, closes the file and renames it over `target`
  // (an earlier file of that name is replaced). On false the temporary file is
  // gone and `target` is untouched.
  // TemporaryFile file(folder); file.Write(...); file.CommitAs(folder / "a.mp4");
  bool CommitAs(const std::filesystem::path& target);

 private:
  static constexpr std::intptr_t kNoHandle = -1;
  void Discard();

  std::filesystem::path path_;
  std::intptr_t handle_ = kNoHandle;  // the platform's file handle
  std::uint64_t written_ = 0;         // bytes in the file
  std::uint64_t writtenBack_ = 0;     // bytes whose write to the disk has been started
};

// Replaces the file `target` with one holding `bytes`: they are written into a
// TemporaryFile beside it, which is then committed over it. False when that
// could not be done; `target` is then untouched.
// ReplaceThroughTemporaryFile(folder / "zorvika-index.txt", compactedText);
bool ReplaceThroughTemporaryFile(const std::filesystem::path& target, std::string_view bytes);

// A name for a new temporary file in `folder` that no other writer picks: a
// random part drawn for each name and a counter.
// NewTemporaryFileName("/d") == "/d/.zorvika-1f2e3d4c5b6a7988-0.part", for example.
std::filesystem::path NewTemporaryFileName(const std::filesystem::path& folder);

// True for the names TemporaryFile gives: ".zorvika-<unique>.part".
bool IsTemporaryFileName(const std::filesystem::path& name);

// Removes the temporary files in `folder` whose writer has ended without
// removing them (a crash, a kill, a power cut); those of a writer still running,
// in this process or another, stay. Returns how many were removed.
int RemoveStaleTemporaryFiles(const std::filesystem::path& folder);

// Removes the file `file` unless the TemporaryFile writing it is still open, in
// this process or another; true when it was removed. Platform backend: a
// writer's lock (Linux) or its open handle (Windows) keeps the file.
bool RemoveUnlessStillWritten(const std::filesystem::path& file);

}  // namespace zorvika
