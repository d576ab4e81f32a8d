// The main window's list rows as typed values: the entry each row shows and,
// once its download ended, how it ended and where its video is. The job view
// reports every change of them in list order (RowsChange); the window keeps
// them (WindowRows) for the actions on its rows, never reading a cell back.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "batch/job/job_events.h"

namespace zorvika {

// One row of the result list.
struct WindowRow {
  ListedRow listed;
  // How its download ended; none while it has not ended (or was stopped).
  std::optional<RowOutcome> outcome{};
  // The video's file, whole path, for a row whose video is on disk (saved, or
  // already there); empty otherwise.
  std::filesystem::path savedFile{};

  // Its download or its save failed.
  bool Failed() const {
    return outcome == RowOutcome::kDownloadFailed || outcome == RowOutcome::kSaveFailed;
  }
};

// One change of the list's rows: every row removed (a new page), or row
// `listRow` (from 0) now is `row`, added at the end or replaced.
struct RowsChange {
  bool cleared = false;
  int listRow = -1;
  WindowRow row{};
};

// The rows of the result list in list order. Used on one thread.
class WindowRows {
 public:
  // Applies one change; a row past the end is added after the last (the
  // rows between stay empty).
  void Apply(const RowsChange& change);
  // The row at `listRow`, or null outside the list.
  const WindowRow* At(int listRow) const;
  // The rows whose download or save failed, in list order.
  std::vector<int> FailedRows() const;

 private:
  std::vector<WindowRow> rows_;
};

}  // namespace zorvika
