#include "batch/job/job_stop.h"

#include <algorithm>
#include <thread>

namespace zorvika {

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

// The token is polled in short slices instead of waking the pause through a
// std::stop_callback (as condition_variable_any's wait with a token does): with
// MinGW's libstdc++ (no futex), removing a callback that another thread ran
// waits on a semaphore whose wake-up can be lost, and the job hung there.
bool PauseUnlessStopped(std::chrono::milliseconds pause, const std::stop_token& stop) {
  constexpr std::chrono::milliseconds kSlice{50};
  const auto end = std::chrono::steady_clock::now() + pause;
  while (!stop.stop_requested()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left <= std::chrono::milliseconds::zero()) return true;
    std::this_thread::sleep_for(std::min(left, kSlice));
  }
  return false;
}

}  // namespace zorvika
