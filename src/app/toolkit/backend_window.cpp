#include "app/toolkit/backend_window.h"

#include <utility>

#include "app/toolkit/window_thread.h"
#include "core/progress_share.h"

namespace zorvika {

BackendWindow::BackendWindow(WindowLayout layout) : layout_(std::move(layout)) {}

int BackendWindow::InsertRow(const Text& list) {
  int row = -1;
  RunOnWindowThread([&] {
    const int index = IndexOf(list, ControlKind::kReportList);
    if (index < 0) return;
    row = RowsOf(index);
    AppendRow(index);
  });
  return row;
}

void BackendWindow::SetCellText(const Text& list, int row, int column, const Text& text) {
  RunOnWindowThread([&] {
    const int index = IndexOf(list, ControlKind::kReportList);
    if (index < 0 || !HasCell(index, row, column)) return;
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
  RunOnWindowThread([&] { SetTaskbarProgress(progress); });
}

Text BackendWindow::GetText(const Text& control) {
  Text text;
  RunOnWindowThread([&] {
    const int index = IndexOf(control);
    if (index >= 0 && layout_.controls[static_cast<std::size_t>(index)].kind != ControlKind::kReportList) {
      text = TextOf(index);
    }
  });
  return text;
}

void BackendWindow::SetCellProgress(const Text& list, int row, int column, std::int64_t received,
                                    std::int64_t expected) {
  RunOnWindowThread([&] {
    const int index = IndexOf(list, ControlKind::kReportList);
    if (index < 0 || !HasCell(index, row, column)) return;
    barPercents_[{index, row, column}] = ProgressPercent(received, expected);
    RedrawCell(index, row, column);
  });
}

std::optional<int> BackendWindow::BarPercentOf(int list, int row, int column) const {
  const auto found = barPercents_.find({list, row, column});
  if (found == barPercents_.end()) return std::nullopt;
  return found->second;
}

int BackendWindow::IndexOf(const Text& name) const {
  for (std::size_t index = 0; index < layout_.controls.size(); ++index) {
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
  return row >= 0 && row < RowsOf(list) && column >= 0 && column < columns;
}

}  // namespace zorvika
