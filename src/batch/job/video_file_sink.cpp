#include "batch/job/video_file_sink.h"

#include <system_error>
#include <utility>

namespace zorvika {

VideoFileSink::VideoFileSink(std::filesystem::path pageFolder) : pageFolder_(std::move(pageFolder)) {}

std::string VideoFileSink::NextRequestLines() {
  refusing_ = false;
  if (!WritePending()) saveFailed_ = true;
  asked_ = file_ && !saveFailed_ ? ResumePointAfter(bodyHead_, size_) : std::nullopt;
  if (!asked_) {
    size_ = 0;  // the file is emptied as the next body begins
    return std::string();
  }
  return RangeRequestLines(*asked_);
}

void VideoFileSink::BeginResponse(const ResponseStart& response) {
  if (saveFailed_) return;
  if (asked_) {
    switch (JudgeRangeAnswer(*asked_, response.status, response.head)) {
      case RangeAnswer::kNotFinal:
        return;  // the final answer follows
      case RangeAnswer::kContinues:
        refusing_ = false;
        return;  // the rest is appended to what the file holds
      case RangeAnswer::kUnusable:
        refusing_ = true;  // none of this answer is taken, nor kept: the next request asks for the whole body
        asked_.reset();
        size_ = 0;
        bodyHead_.clear();
        return;
      case RangeAnswer::kWholeBody:
        asked_.reset();
        break;
    }
  }
  StartBody(response);
}

void VideoFileSink::StartBody(const ResponseStart& response) {
  size_ = 0;
  pending_.clear();
  bodyHead_ = std::string(response.head);
  wholeLength_ = response.expected;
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
  if (refusing_ || saveFailed_ || !file_) return false;
  // What is gathered goes out before the piece would overfill the buffer; a
  // piece that fills it alone is written as it is, without a copy.
  bool written = pending_.size() + size <= kVideoWriteBytes || WritePending();
  if (written && size >= kVideoWriteBytes) {
    written = file_->Write(data, size);
  } else if (written) {
    if (pending_.capacity() < kVideoWriteBytes) pending_.reserve(kVideoWriteBytes);
    pending_.insert(pending_.end(), data, data + size);
    if (pending_.size() == kVideoWriteBytes) written = WritePending();
  }
  if (!written) {
    saveFailed_ = true;
    return false;
  }
  size_ += size;
  return true;
}

bool VideoFileSink::WritePending() {
  if (pending_.empty()) return true;
  const bool written = file_ && file_->Write(pending_.data(), pending_.size());
  pending_.clear();
  return written;
}

std::unique_ptr<TemporaryFile> VideoFileSink::TakeFile() {
  if (!WritePending()) return nullptr;
  size_ = 0;
  bodyHead_.clear();
  wholeLength_ = -1;
  asked_.reset();
  return std::move(file_);
}

}  // namespace zorvika
