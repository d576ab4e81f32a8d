/*
 * Worker threads share one queue under one mutex and one condition variable. Every change to the
 * queue or to the running count notifies all waiters, so workers and callers of the Wait methods
 * each recheck their own condition.
 */
#include "batch/job/transfer_pool.h"

#include <algorithm>
#include <utility>

namespace zorvika {

TransferPool::TransferPool(std::size_t transfers) {
  // A count of zero is raised to one, so queued work always has a thread to run it.
  const std::size_t count = std::max<std::size_t>(transfers, 1);
  threads_.reserve(count);
  for (std::size_t i = 0; i < count; ++i) threads_.emplace_back([this] { Run(); });
}

TransferPool::~TransferPool() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
  }
  changed_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void TransferPool::Queue(std::vector<std::function<void()>> works) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    for (std::function<void()>& work : works) waiting_.push_back(std::move(work));
  }
  changed_.notify_all();
}

void TransferPool::WaitUntilFewerWaitingThan(std::size_t count) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return waiting_.size() < count; });
}

void TransferPool::WaitUntilIdle() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return waiting_.empty() && running_ == 0; });
}

void TransferPool::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return !waiting_.empty() || ending_; });
    if (waiting_.empty()) return;  // ending, with nothing left to run
    std::function<void()> work = std::move(waiting_.front());
    waiting_.pop_front();
    ++running_;
    changed_.notify_all();  // one fewer waiting
    lock.unlock();
    work();
    // The finished work is destroyed before the lock is taken again, so whatever its captures
    // release does not run under the pool's mutex.
    work = nullptr;
    lock.lock();
    --running_;
    changed_.notify_all();
  }
}

}  // namespace zorvika
