// How a running job stops: the window's controls are reached through
// StoppableControls, which ends the job with JobStopped at the first control
// call after the stop token fired; the job's entry points catch it once. Pauses
// wait on the same token.
#pragma once

#include <chrono>
#include <cstdint>
#include <stop_token>

#include "app/job_view/main_window_controls.h"
#include "app/toolkit/window_controls.h"

namespace zorvika {

// Thrown by StoppableControls once the job was told to stop; caught only at the
// job's entry points (RunBatch, DownloadRows).
struct JobStopped {};

// The controls of a job that can be told to stop: every call first checks the
// token and throws JobStopped instead of touching the window once it fired.
// StoppableControls guarded(window, token); guarded.AppendText(kLogBox, "x");
class StoppableControls : public WindowControls {
 public:
  StoppableControls(WindowControls& controls, std::stop_token stop) : controls_(controls), stop_(std::move(stop)) {}

  int InsertRow(const Text& list) override;
  void SetCellText(const Text& list, int row, int column, const Text& text) override;
  Text GetCellText(const Text& list, int row, int column) override;
  int RowCount(const Text& list) override;
  void DeleteAllRows(const Text& list) override;
  void AppendText(const Text& editBox, const Text& text) override;
  void SetEnabled(const Text& control, bool enabled) override;
  Text GetText(const Text& control) override;
  void SetCellProgress(const Text& list, int row, int column, std::int64_t received, std::int64_t expected) override;

  const std::stop_token& stop() const { return stop_; }

 private:
  // Throws JobStopped once the token fired.
  void CheckStop() const;

  WindowControls& controls_;
  std::stop_token stop_;
};

// Waits for `pause`, ending early when `stop` fires. True when the whole pause
// passed without a stop.
bool PauseUnlessStopped(std::chrono::milliseconds pause, const std::stop_token& stop);

}  // namespace zorvika
