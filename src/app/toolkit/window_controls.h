// The operations on a window's named controls: its report list, edit boxes,
// check boxes and buttons. The toolkit implements them on real widgets (carrying each call out
// on the window thread while the caller waits); tests implement them in memory.
#pragma once

#include <cstdint>

#include "core/text.h"

namespace zorvika {

// What a window's taskbar button shows of its work: nothing, work going on
// without a known share, `completed` of `total` done, or that share in red
// after a failure.
struct TaskbarProgress {
  enum class State { kNone, kIndeterminate, kNormal, kError };
  State state = State::kNone;
  std::uint64_t completed = 0;
  std::uint64_t total = 0;
  friend bool operator==(const TaskbarProgress&, const TaskbarProgress&) = default;
};

class WindowControls {
 public:
  virtual ~WindowControls() = default;

  // Appends one empty row after the last; returns its 0-based index.
  virtual int InsertRow(const Text& list) = 0;
  // Sets one cell; rows and columns count from 0.
  virtual void SetCellText(const Text& list, int row, int column, const Text& text) = 0;
  // The cell's whole text.
  virtual Text GetCellText(const Text& list, int row, int column) = 0;
  virtual int RowCount(const Text& list) = 0;
  virtual void DeleteAllRows(const Text& list) = 0;
  // Adds the text at the end of the edit box and keeps the end in view.
  virtual void AppendText(const Text& editBox, const Text& text) = 0;
  virtual void SetEnabled(const Text& control, bool enabled) = 0;
  // The control's current text; a check box's is "true" when ticked, else "false".
  virtual Text GetText(const Text& control) = 0;
  // Replaces the control's text (an edit box's, a label's or a button's); a
  // check box is ticked by "true" and cleared by any other text, so that
  // SetText(box, GetText(box)) keeps every control as it is.
  virtual void SetText(const Text& control, const Text& text) = 0;
  // Shows a progress bar in the cell, filled to the share of `received` bytes of
  // `expected` (-1 when unknown: the bar shows that work goes on without a
  // share), with the cell's text drawn in it. The bar stays until the cell's
  // text is set again or its row is removed; the text itself is not changed.
  virtual void SetCellProgress(const Text& list, int row, int column, std::int64_t received,
                               std::int64_t expected) = 0;
  // Shows the job's progress on the window's taskbar button where the
  // platform has one that shows it (Windows); elsewhere, and by default,
  // nothing happens.
  virtual void ShowTaskbarProgress(const TaskbarProgress& progress) { (void)progress; }
};

}  // namespace zorvika
