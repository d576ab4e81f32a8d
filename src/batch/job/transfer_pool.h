// A fixed number of transfer threads shared by all pages of a job: rows are
// queued as their listing is read and taken in queue order by whichever
// transfer is free, so the slots stay busy across a page boundary.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zorvika {

class TransferPool {
 public:
  // Starts `transfers` threads (at least one).
  explicit TransferPool(std::size_t transfers);
  // Runs what is queued still, then ends the threads.
  ~TransferPool();
  TransferPool(const TransferPool&) = delete;
  TransferPool& operator=(const TransferPool&) = delete;

  // Queues pieces of work, in order, at once; the free transfers run them,
  // all woken together.
  // pool.Queue({[&] { DownloadRow(first); }, [&] { DownloadRow(second); }});
  void Queue(std::vector<std::function<void()>> works);

  // Returns once fewer than `count` queued pieces wait for a transfer.
  // pool.WaitUntilFewerWaitingThan(4);  // a slot frees soon: time to list the next page
  void WaitUntilFewerWaitingThan(std::size_t count);

  // Returns once nothing waits and no transfer runs a piece.
  void WaitUntilIdle();

  std::size_t transfers() const { return threads_.size(); }

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> waiting_;
  std::size_t running_ = 0;
  bool ending_ = false;
  std::vector<std::thread> threads_;  // last: started once the members above exist
};

}  // namespace zorvika
