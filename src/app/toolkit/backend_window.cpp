/*
 * Carries out the toolkit-independent half of a window's control operations. Each public call
 * wraps its work in RunOnWindowThread, resolves the control's name to its layout index with
 * IndexOf, checks its kind and, for cells, the row and column with HasCell, and only then calls a
 * backend primitive. Results are captured by reference and returned once the call is back.
 * Progress bars live in barPercents_: SetCellProgress fills it, SetCellText and DeleteAllRows
 * clear it, and the backend's drawing reads it through BarPercentOf.
 */
#include "app/toolkit/backend_window.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <utility>

#include "app/toolkit/window_thread.h"
#include "core/progress_share.h"
#include "core/text_ops.h"
#include "extract/codepage.h"

namespace zorvika {

Text SteppedNumber(const Text& text, int steps, int minimum, int maximum) {
  const std::string& bytes = text.bytes();
  long long number = 0;
  // from_chars must consume the whole text. A leading "+", spaces, trailing characters such as
  // "7x", or a value too large for long long all fail, so such text stepped up gives minimum and
  // stepped down gives maximum.
  const auto [end, error] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), number);
  if (error != std::errc() || end != bytes.data() + bytes.size() || bytes.empty()) {
    return Text(std::to_string(steps > 0 ? minimum : maximum));
  }
  // The sum is taken in long long before clamping: "0" stepped by -1 in 1..16 gives -1, clamped to
  // "1".
  return Text(std::to_string(std::clamp<long long>(number + steps, minimum, maximum)));
}

BackendWindow::BackendWindow(WindowLayout layout) : layout_(std::move(layout)) {}

int BackendWindow::InsertRow(const Text& list) {
  int row = -1;
  RunOnWindowThread([&] {
    const int index = IndexOf(list, ControlKind::kReportList);
    if (index < 0) return;
    // The row count before AppendRow is the index the new row gets, so a list with 3 rows returns
    // 3. The result stays -1 when the name is not a list.
    row = RowsOf(index);
    AppendRow(index);
  });
  return row;
}

void BackendWindow::SetCellText(const Text& list, int row, int column, const Text& text) {
  RunOnWindowThread([&] {
    const int index = IndexOf(list, ControlKind::kReportList);
    if (index < 0 || !HasCell(index, row, column)) return;
    // New text ends the cell's bar, so the cell draws as plain text again.
    barPercents_.erase({index, row, column});
    SetCell(index, row, column, text);
  });
}

Text BackendWindow::GetCellText(const Text& list, int row, int column) {
  Text text;
  RunOnWindowThread([&] {
    const int index = IndexOf(list, ControlKind::kReportList);
    if (index >= 0 && HasCell(index, row, column)) text = CellOf(index, row, column);
  });
  return text;
}

int BackendWindow::RowCount(const Text& list) {
  int rows = 0;
  RunOnWindowThread([&] {
    const int index = IndexOf(list, ControlKind::kReportList);
    if (index >= 0) rows = RowsOf(index);
  });
  return rows;
}

void BackendWindow::DeleteAllRows(const Text& list) {
  RunOnWindowThread([&] {
    const int index = IndexOf(list, ControlKind::kReportList);
    if (index < 0) return;
    // This list's bars are dropped before its rows, so a row inserted later at the same index does
    // not show an old bar.
    std::erase_if(barPercents_, [index](const auto& bar) { return std::get<0>(bar.first) == index; });
    RemoveAllRows(index);
  });
}

void BackendWindow::AppendText(const Text& editBox, const Text& text) {
  RunOnWindowThread([&] {
    const int index = IndexOf(editBox, ControlKind::kEditBox);
    if (index >= 0) AppendToEditBox(index, text);
  });
}

void BackendWindow::SetEnabled(const Text& control, bool enabled) {
  RunOnWindowThread([&] {
    const int index = IndexOf(control);
    if (index >= 0) EnableControl(index, enabled);
  });
}

void BackendWindow::ShowTaskbarProgress(const TaskbarProgress& progress) {
  // There is no name to resolve here; a backend without taskbar progress keeps the default, which
  // does nothing.
  RunOnWindowThread([&] { SetTaskbarProgress(progress); });
}

Text BackendWindow::GetText(const Text& control) {
  Text text;
  RunOnWindowThread([&] {
    const int index = IndexOf(control);
    // TextOf is never asked of a list, so a list gives empty text.
    if (index >= 0 && layout_.controls[static_cast<std::size_t>(index)].kind != ControlKind::kReportList) {
      text = TextOf(index);
    }
  });
  return text;
}

void BackendWindow::SetText(const Text& control, const Text& text) {
  RunOnWindowThread([&] {
    const int index = IndexOf(control);
    if (index < 0) return;
    const ControlKind kind = layout_.controls[static_cast<std::size_t>(index)].kind;
    if (kind != ControlKind::kReportList && kind != ControlKind::kPictureBox) SetTextOf(index, text);
  });
}

void BackendWindow::SetCellProgress(const Text& list, int row, int column, std::int64_t received,
                                    std::int64_t expected) {
  RunOnWindowThread([&] {
    const int index = IndexOf(list, ControlKind::kReportList);
    if (index < 0 || !HasCell(index, row, column)) return;
    // ProgressPercent(50, 200) stores 25. RedrawCell then has the backend repaint the cell, and
    // its drawing reads the value back through BarPercentOf.
    barPercents_[{index, row, column}] = ProgressPercent(received, expected);
    RedrawCell(index, row, column);
  });
}

Text BackendWindow::PickerTitle(PathPick pick) {
  return pick == PathPick::kFolder ? Text("\xD1\xA1\xD4\xF1\xCE\xC4\xBC\xFE\xBC\xD0")  // 选择文件夹
                                   : Text("\xD1\xA1\xD4\xF1\xCE\xC4\xBC\xFE");           // 选择文件
}

void BackendWindow::TakePickedPath(int pathBox, std::u16string_view path) {
  // The path goes to code page 936 and back. Only an exact round trip shows that every character
  // survived; otherwise the edit box keeps its old text and the notice shows the lossy form.
  const Text gbk = Utf16ToGbk(path);
  if (GbkToUtf16(gbk) == path) {
    SetTextOf(pathBox, gbk);
    return;
  }
  // 这个路径含有中文编码 GBK 无法表示的字符，请另选一个：
  ShowNotice(Concat({Text("\xD5\xE2\xB8\xF6\xC2\xB7\xBE\xB6\xBA\xAC\xD3\xD0\xD6\xD0\xCE\xC4\xB1\xE0\xC2\xEB"
                          " GBK \xCE\xDE\xB7\xA8\xB1\xED\xCA\xBE\xB5\xC4\xD7\xD6\xB7\xFB\xA3\xAC"
                          "\xC7\xEB\xC1\xED\xD1\xA1\xD2\xBB\xB8\xF6\xA3\xBA\r\n"),
                     gbk}));
}

std::optional<int> BackendWindow::BarPercentOf(int list, int row, int column) const {
  // This does not move to the window thread, because the backend's drawing already calls it there.
  const auto found = barPercents_.find({list, row, column});
  if (found == barPercents_.end()) return std::nullopt;
  return found->second;
}

int BackendWindow::IndexOf(const Text& name) const {
  for (std::size_t index = 0; index < layout_.controls.size(); ++index) {
    // When names repeat, the first control with the name wins.
    if (layout_.controls[index].name == name) return static_cast<int>(index);
  }
  return -1;
}

int BackendWindow::IndexOf(const Text& name, ControlKind kind) const {
  const int index = IndexOf(name);
  return index >= 0 && layout_.controls[static_cast<std::size_t>(index)].kind == kind ? index : -1;
}

bool BackendWindow::HasCell(int list, int row, int column) {
  const int columns = static_cast<int>(layout_.controls[static_cast<std::size_t>(list)].columns.size());
  // RowsOf is a window-thread primitive, so HasCell is called only inside the operations' lambdas.
  return row >= 0 && row < RowsOf(list) && column >= 0 && column < columns;
}

}  // namespace zorvika
