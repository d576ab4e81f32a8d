// Draws the cells of a report list: a cell that shows a progress bar (as its
// window says) is drawn as a bar filled to its share, holding the cell's own
// text; every other cell as usual.
#pragma once

#include <QStyledItemDelegate>
#include <utility>

#include "app/toolkit/backend_window.h"

namespace zorvika {

class ProgressCellDelegate : public QStyledItemDelegate {
 public:
  ProgressCellDelegate(BarPercentFunction barPercentOf, QObject* parent)
      : QStyledItemDelegate(parent), barPercentOf_(std::move(barPercentOf)) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  BarPercentFunction barPercentOf_;
};

}  // namespace zorvika
