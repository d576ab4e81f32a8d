// Draws the cells of a report list: a cell that shows a progress bar (as its
// window says) is drawn as a bar filled to its share, holding the cell's own
// text; every other cell as usual.
#pragma once

#include <QStyledItemDelegate>
#include <functional>
#include <optional>

namespace zorvika {

// The bar of the cell at `row` and `column`: its percent (0 to 100, -1 for
// work going on without a known share), or nullopt for a cell without a bar.
using BarPercentFunction = std::function<std::optional<int>(int row, int column)>;

class ProgressCellDelegate : public QStyledItemDelegate {
 public:
  ProgressCellDelegate(BarPercentFunction barPercentOf, QObject* parent)
      : QStyledItemDelegate(parent), barPercentOf_(std::move(barPercentOf)) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  BarPercentFunction barPercentOf_;
};

}  // namespace zorvika
