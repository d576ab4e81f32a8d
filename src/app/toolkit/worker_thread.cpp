/*
 * Start runs the routine on its own std::thread, which clears the atomic flag once the routine
 * returns; Join keeps window events flowing until the flag clears, then joins.
 */
#include "app/toolkit/worker_thread.h"

#include <system_error>
#include <utility>

#include "app/toolkit/toolkit.h"

namespace zorvika {

WorkerThread::~WorkerThread() { Join(); }

bool WorkerThread::Start(std::function<void()> routine) {
  if (running_) return false;
  if (thread_.joinable()) thread_.join();  // the last routine has returned already
  running_ = true;
  try {
    thread_ = std::thread([this, routine = std::move(routine)] {
      routine();
      running_ = false;
    });
  } catch (const std::system_error&) {
    running_ = false;
    return false;
  }
  return true;
}

void WorkerThread::Join() {
  if (!thread_.joinable()) return;
  // A bare join would hang while the routine waits on RunOnWindowThread for this very thread.
  ProcessEventsUntil([this] { return !running_; });
  thread_.join();
}

}  // namespace zorvika
