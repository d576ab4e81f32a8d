// Receives a video's body straight into a temporary file of its page folder, so
// that memory does not grow with the video; the file gets the video's name only
// once the body is known to be whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "batch/files/temporary_file.h"
#include "web/transfer.h"

namespace zorvika {

class VideoFileSink : public BodySink {
 public:
  // The page folder (and the folders above it) is created when the first
  // response begins, not before.
  explicit VideoFileSink(std::filesystem::path pageFolder);

  void BeginResponse(std::int64_t expected) override;
  bool Append(const unsigned char* data, std::size_t size) override;

  // Body bytes of the current response written so far.
  std::uint64_t size() const { return size_; }
  // True when the folder or the temporary file could not be made or written:
  // asking the server again will not help.
  bool saveFailed() const { return saveFailed_; }

  // Gives the file its final name `fileName` in the page folder, replacing an
  // earlier file. False when that failed; the temporary file is gone either way.
  bool CommitAs(const std::filesystem::path& fileName);
  // Drops what was received; the temporary file is removed.
  void Discard();

 private:
  std::filesystem::path pageFolder_;
  std::unique_ptr<TemporaryFile> file_;
  std::uint64_t size_ = 0;
  bool saveFailed_ = false;
};

}  // namespace zorvika
