// The part of a window's control operations that is the same on every toolkit:
// each call moves to the window thread, a name or cell that does not fit the
// window's layout is refused in one place, and a list cell's progress bar is
// kept as that cell's state. A backend's window derives from BackendWindow and
// supplies only its widget primitives.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <tuple>

#include "app/toolkit/toolkit.h"
#include "app/toolkit/window_layout.h"
#include "core/text.h"

namespace zorvika {

// The bar of one list's cell at `row` and `column`, as a backend's drawing
// asks for it: its percent (0 to 100, -1 for work going on without a known
// share), or nullopt for a cell without a bar.
using BarPercentFunction = std::function<std::optional<int>(int row, int column)>;

// The text of a number box after its up/down control stepped it by `steps`:
// a whole number moves within `minimum` to `maximum` (never past them, and one
// outside them is brought to the nearest); any other text becomes `minimum`
// on a step up and `maximum` on a step down. SteppedNumber("3", 1, 1, 16) == "4";
// SteppedNumber("20", -1, 1, 16) == "16".
Text SteppedNumber(const Text& text, int steps, int minimum, int maximum);

class BackendWindow : public ToolkitWindow {
 public:
  // The WindowControls operations, from any thread (toolkit.h). A name that is
  // not a control of the layout, a control of another kind (a list for the
  // row and cell operations, an edit box for AppendText, anything but a list
  // for GetText, anything but a list or a picture box for SetText), or a row
  // or column outside the list makes the call do
  // nothing, or give -1 (InsertRow), 0 (RowCount) or empty text.
  int InsertRow(const Text& list) final;
  void SetCellText(const Text& list, int row, int column, const Text& text) final;
  Text GetCellText(const Text& list, int row, int column) final;
  int RowCount(const Text& list) final;
  void DeleteAllRows(const Text& list) final;
  void AppendText(const Text& editBox, const Text& text) final;
  void SetEnabled(const Text& control, bool enabled) final;
  Text GetText(const Text& control) final;
  void SetText(const Text& control, const Text& text) final;
  void SetCellProgress(const Text& list, int row, int column, std::int64_t received,
                       std::int64_t expected) final;
  void ShowTaskbarProgress(const TaskbarProgress& progress) final;

 protected:
  explicit BackendWindow(WindowLayout layout);

  // The title of the picker that the 浏览... button of a path box opens.
  static Text PickerTitle(PathPick pick);
  // The path the user picked for the path box at index `pathBox`: put into its
  // edit box in code page 936, or, when the code page cannot hold it, left out
  // and the user told so (ShowNotice), so that no mangled path is ever saved.
  void TakePickedPath(int pathBox, std::u16string_view path);

  const WindowLayout& layout() const { return layout_; }

  // The progress bar of a list cell, for the backend's drawing on the window
  // thread: the share in percent (0 to 100, or -1 for work going on without a
  // known share) from a SetCellProgress call until the cell's text is set again
  // or its row is removed; nullopt while the cell shows no bar.
  // `list` is the control's index in the layout.
  std::optional<int> BarPercentOf(int list, int row, int column) const;

  // The widget primitives, called on the window thread only. Each `control`
  // is an index into layout().controls of the kind the operation asks for, and
  // each row and column lies inside its list.
  virtual int RowsOf(int list) = 0;
  virtual void AppendRow(int list) = 0;  // one empty row after the last
  virtual void RemoveAllRows(int list) = 0;
  virtual void SetCell(int list, int row, int column, const Text& text) = 0;
  virtual Text CellOf(int list, int row, int column) = 0;  // the whole text
  virtual void RedrawCell(int list, int row, int column) = 0;  // its bar has changed
  // Puts the caret at the end, inserts the text there and keeps the end in view.
  virtual void AppendToEditBox(int editBox, const Text& text) = 0;
  virtual void EnableControl(int control, bool enabled) = 0;
  virtual Text TextOf(int control) = 0;  // never asked of a list; a check box's is "true" or "false"
  virtual void SetTextOf(int control, const Text& text) = 0;  // never asked of a list or a picture box
  // A message box owned by this window; returns once the user has closed it.
  virtual void ShowNotice(const Text& message) = 0;
  // Shows the progress on the taskbar button; a toolkit whose platform shows
  // none there keeps this default, which does nothing.
  virtual void SetTaskbarProgress(const TaskbarProgress& progress) { (void)progress; }

 private:
  // The index in the layout of the control named `name` if it is of `kind`, or -1.
  int IndexOf(const Text& name, ControlKind kind) const;
  // The index of `name` whatever its kind, or -1.
  int IndexOf(const Text& name) const;
  // Whether `row` and `column` lie inside the list at index `list`.
  bool HasCell(int list, int row, int column);

  WindowLayout layout_;
  // The cells that show a progress bar, by list index, row and column: the
  // bar's percent.
  std::map<std::tuple<int, int, int>, int> barPercents_;
};

}  // namespace zorvika
