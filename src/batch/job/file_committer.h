// Gives whole videos their names on a thread of its own, so that the transfer
// that fetched one goes on with the next video while the disk flushes: a small
// queue of temporary files, each flushed and renamed in turn, and its owner
// told once the rename is done.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "batch/files/temporary_file.h"

namespace zorvika {

class FileCommitter {
 public:
  // At most `capacity` files wait at a time (at least one).
  explicit FileCommitter(std::size_t capacity);
  // Commits every file still waiting, then ends its thread.
  ~FileCommitter();
  FileCommitter(const FileCommitter&) = delete;
  FileCommitter& operator=(const FileCommitter&) = delete;

  // Queues `file` to be flushed and renamed to `target` (TemporaryFile::CommitAs)
  // after the files queued before it, then `done(committed)` is called on the
  // committer's thread. Waits while `capacity` files are queued already.
  // committer.Commit(std::move(file), folder / "a.mp4", [](bool committed) { ... });
  void Commit(std::unique_ptr<TemporaryFile> file, std::filesystem::path target,
              std::function<void(bool committed)> done);

  // Returns once every file queued so far is committed and its `done` has returned.
  void WaitUntilIdle();

 private:
  struct Work {
    std::unique_ptr<TemporaryFile> file;
    std::filesystem::path target;
    std::function<void(bool)> done;
  };

  void Run();

  const std::size_t capacity_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Work> queue_;
  bool busy_ = false;  // a file is being committed
  bool ending_ = false;
  std::thread thread_;  // last: started once the members above exist
};

}  // namespace zorvika
