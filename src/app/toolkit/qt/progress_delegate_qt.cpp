/*
 * Paints a list cell either as an ordinary item or, when barPercentOf_ reports a bar for its row
 * and column, as the item's background with a styled progress bar on top that carries the cell's
 * text.
 */
#include "app/toolkit/qt/progress_delegate_qt.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionProgressBar>

namespace zorvika {

void ProgressCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  // An invalid index is never asked about and paints as a plain item.
  const std::optional<int> percent = index.isValid() ? barPercentOf_(index.row(), index.column()) : std::nullopt;
  if (!percent) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  // The cell's background (selection included) first, then the bar inside it.
  QStyleOptionViewItem background = option;
  initStyleOption(&background, index);
  // The text is cleared here so it is drawn once, centred on the bar.
  background.text.clear();
  QStyle* style = option.widget != nullptr ? option.widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);

  QStyleOptionProgressBar bar;
  if (option.widget != nullptr) bar.initFrom(option.widget);
  // The one-pixel inset keeps the cell's background and selection visible around the bar.
  bar.rect = option.rect.adjusted(1, 1, -1, -1);
  bar.state = QStyle::State_Enabled | QStyle::State_Horizontal;
  bar.minimum = 0;
  bar.maximum = *percent < 0 ? 0 : 100;  // 0..0: busy, no share known
  bar.progress = *percent < 0 ? 0 : *percent;
  bar.text = index.data(Qt::DisplayRole).toString();
  bar.textVisible = true;
  bar.textAlignment = Qt::AlignCenter;
  style->drawControl(QStyle::CE_ProgressBar, &bar, painter, option.widget);
}

}  // namespace zorvika
