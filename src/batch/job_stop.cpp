/*
 * Wraps a WindowControls so that each window call first checks the job's stop token and throws
 * JobStopped once a stop was requested, leaving the window untouched. PauseUnlessStopped waits out
 * a pause that a stop request cuts short.
 */
#include "batch/job_stop.h"

#include <condition_variable>
#include <mutex>

namespace zorvika {

// Each forwarding method calls this before touching the wrapped controls, so a stopped job unwinds
// at its next window call.
void StoppableControls::CheckStop() const {
  if (stop_.stop_requested()) throw JobStopped{};
}

int StoppableControls::InsertRow(const Text& list) {
  CheckStop();
  return controls_.InsertRow(list);
}

void StoppableControls::SetCellText(const Text& list, int row, int column, const Text& text) {
  CheckStop();
  controls_.SetCellText(list, row, column, text);
}

Text StoppableControls::GetCellText(const Text& list, int row, int column) {
  CheckStop();
  return controls_.GetCellText(list, row, column);
}

int StoppableControls::RowCount(const Text& list) {
  CheckStop();
  return controls_.RowCount(list);
}

void StoppableControls::DeleteAllRows(const Text& list) {
  CheckStop();
  controls_.DeleteAllRows(list);
}

void StoppableControls::AppendText(const Text& editBox, const Text& text) {
  CheckStop();
  controls_.AppendText(editBox, text);
}

void StoppableControls::SetEnabled(const Text& control, bool enabled) {
  CheckStop();
  controls_.SetEnabled(control, enabled);
}

Text StoppableControls::GetText(const Text& control) {
  CheckStop();
  return controls_.GetText(control);
}

void StoppableControls::SetCellProgress(const Text& list, int row, int column, std::int64_t received,
                                        std::int64_t expected) {
  CheckStop();
  controls_.SetCellProgress(list, row, column, received, expected);
}

bool PauseUnlessStopped(std::chrono::milliseconds pause, const std::stop_token& stop) {
  std::mutex mutex;
  std::condition_variable_any woken;
  std::unique_lock<std::mutex> lock(mutex);
  // The predicate never holds, so only the timeout or a stop request ends the wait; the local
  // mutex is shared with no other thread.
  woken.wait_for(lock, stop, pause, [] { return false; });
  // A stop that came as the pause ran out still gives false.
  return !stop.stop_requested();
}

}  // namespace zorvika
