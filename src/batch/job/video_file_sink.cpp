#include "batch/job/video_file_sink.h"

#include <system_error>
#include <utility>

namespace zorvika {

VideoFileSink::VideoFileSink(std::filesystem::path pageFolder) : pageFolder_(std::move(pageFolder)) {}

void VideoFileSink::BeginResponse(std::int64_t) {
  size_ = 0;
  if (saveFailed_) return;
  if (file_) {
    saveFailed_ = !file_->Truncate();
    return;
  }
  std::error_code error;
  std::filesystem::create_directories(pageFolder_, error);
  if (!std::filesystem::is_directory(pageFolder_, error)) {
    saveFailed_ = true;
    return;
  }
  file_ = std::make_unique<TemporaryFile>(pageFolder_);
  saveFailed_ = !file_->IsOpen();
}

bool VideoFileSink::Append(const unsigned char* data, std::size_t size) {
  if (saveFailed_ || !file_) return false;
  if (!file_->Write(data, size)) {
    saveFailed_ = true;
    return false;
  }
  size_ += size;
  return true;
}

bool VideoFileSink::CommitAs(const std::filesystem::path& fileName) {
  if (saveFailed_ || !file_) return false;
  const bool committed = file_->CommitAs(pageFolder_ / fileName);
  file_.reset();
  size_ = 0;
  return committed;
}

void VideoFileSink::Discard() {
  file_.reset();
  size_ = 0;
}

}  // namespace zorvika
