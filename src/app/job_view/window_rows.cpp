/*
 * Keeps the result list's rows by list position. Apply either clears every row or writes one row,
 * growing the vector as needed. At and FailedRows only read the rows back.
 */
#include "app/job_view/window_rows.h"

namespace zorvika {

void WindowRows::Apply(const RowsChange& change) {
  if (change.cleared) {
    rows_.clear();
    return;
  }
  if (change.listRow < 0) return;
  const auto index = static_cast<std::size_t>(change.listRow);
  // A change for row 4 on a 2-row list resizes it to 5. Rows 2 and 3 stay default with no outcome,
  // so they do not count as failed.
  if (index >= rows_.size()) rows_.resize(index + 1);
  rows_[index] = change.row;
}

const WindowRow* WindowRows::At(int listRow) const {
  if (listRow < 0 || static_cast<std::size_t>(listRow) >= rows_.size()) return nullptr;
  return &rows_[static_cast<std::size_t>(listRow)];
}

std::vector<int> WindowRows::FailedRows() const {
  std::vector<int> failed;
  for (std::size_t row = 0; row < rows_.size(); ++row) {
    if (rows_[row].Failed()) failed.push_back(static_cast<int>(row));
  }
  return failed;
}

}  // namespace zorvika
