/*
 * Commit and the worker thread share one queue, guarded by one mutex and one condition variable:
 * Commit blocks while the queue is full, the thread commits the oldest entry, and the destructor
 * lets it drain the queue before joining.
 */
#include "batch/job/file_committer.h"

#include <algorithm>
#include <utility>

namespace zorvika {

FileCommitter::FileCommitter(std::size_t capacity)
    : capacity_(std::max<std::size_t>(capacity, 1)), thread_([this] { Run(); }) {}

FileCommitter::~FileCommitter() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void FileCommitter::Commit(std::unique_ptr<TemporaryFile> file, std::filesystem::path target,
                           std::function<void(bool committed)> done) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return queue_.size() < capacity_; });
  queue_.push_back(Work{std::move(file), std::move(target), std::move(done)});
  changed_.notify_all();
}

void FileCommitter::WaitUntilIdle() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void FileCommitter::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return !queue_.empty() || ending_; });
    if (queue_.empty()) return;  // ending, with nothing left to commit
    Work work = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    changed_.notify_all();  // room in the queue
    lock.unlock();
    // Committed without the lock, so Commit can queue more meanwhile; a null file counts as not
    // committed.
    const bool committed = work.file && work.file->CommitAs(work.target);
    if (work.done) work.done(committed);
    // Drops the file and callback before busy_ clears, so WaitUntilIdle returns only after both
    // are gone.
    work = Work{};
    lock.lock();
    busy_ = false;
    changed_.notify_all();
  }
}

}  // namespace zorvika
