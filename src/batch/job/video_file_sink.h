// Receives a video's body straight into a temporary file of its page folder, so
// that memory does not grow with the video. A body cut short is kept for the
// next request to go on with where the server allows it (range_resume.h); the
// file is handed on for its name only once the body is known to be whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "batch/files/temporary_file.h"
#include "web/range_resume.h"
#include "web/transfer.h"

namespace zorvika {

// Body bytes a sink gathers before it writes them to its file: it never holds
// more unwritten (a piece at least this large is written straight from the
// transport's buffer), so its buffer stays at this size whatever the pieces.
// As large as curl's receive buffer: 16 of its 16 KB pieces make one write.
inline constexpr std::size_t kVideoWriteBytes = std::size_t{256} << 10;

class VideoFileSink : public BodySink {
 public:
  // The page folder (and the folders above it) is created when the first
  // response begins, not before.
  explicit VideoFileSink(std::filesystem::path pageFolder);

  // The header lines for the next request of the video: a Range request for
  // the rest when the body so far can be kept and resumed, otherwise none (and
  // what was kept is dropped: the whole body is asked for again).
  std::string NextRequestLines();

  void BeginResponse(const ResponseStart& response) override;
  bool Append(const unsigned char* data, std::size_t size) override;

  // The head of the response that began the body in the file (status line and
  // header lines), empty when none did.
  const std::string& bodyHead() const { return bodyHead_; }
  // Bytes of the body in the file, over every request that added to it.
  std::uint64_t size() const { return size_; }
  // Whether the file holds as many bytes as the response that began the body
  // announced (always, when it announced none).
  bool HoldsTheWholeLength() const { return wholeLength_ < 0 || size_ == static_cast<std::uint64_t>(wholeLength_); }
  // True when the folder or the temporary file could not be made or written:
  // asking the server again will not help.
  bool saveFailed() const { return saveFailed_; }

  // Memory the sink holds for body bytes not yet written: never more than
  // kVideoWriteBytes, whatever the sizes of the pieces appended.
  std::size_t bufferBytes() const { return pending_.capacity(); }
  // The file with the body, to be given its name; the sink is empty afterwards.
  // Null when there is none.
  std::unique_ptr<TemporaryFile> TakeFile();

 private:
  // Empties the file (making it first) for a body that starts from nothing.
  void StartBody(const ResponseStart& response);
  // Writes the bytes gathered so far to the file; false when that failed.
  bool WritePending();

  std::filesystem::path pageFolder_;
  std::unique_ptr<TemporaryFile> file_;
  // Body bytes not yet written: the transport hands over pieces (up to its
  // receive buffer, 256 KB with curl), which go to the file in writes of at
  // most kVideoWriteBytes (a larger piece in one write of its own).
  std::vector<unsigned char> pending_;
  std::uint64_t size_ = 0;  // in the file and pending
  std::string bodyHead_;           // the head of the response that began the body in the file
  std::int64_t wholeLength_ = -1;  // the length it announced, -1 when none
  std::optional<ResumePoint> asked_;  // what the current request asked for, when it asked for the rest
  bool refusing_ = false;          // the current answer does not continue the body: none of it is taken
  bool saveFailed_ = false;
};

}  // namespace zorvika
