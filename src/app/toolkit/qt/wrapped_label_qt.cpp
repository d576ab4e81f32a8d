/*
 * Wraps a QLabel's text with the toolkit-neutral WrapRows, measuring each run with Qt font
 * metrics, and paints the rows itself one font pixel size apart. paintEvent gets its rows from the
 * QString overload, which views the text as UTF-16 and converts each row back to a QString.
 */
#include "app/toolkit/qt/wrapped_label_qt.h"

#include <QFontInfo>
#include <QPainter>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "app/toolkit/line_wrap.h"

namespace zorvika {

namespace {

QString FromUtf16(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QStringList WrapRows(const QString& text, const QFontMetricsF& metrics, qreal width) {
  // QString stores UTF-16 code units, so its buffer is viewed in place as char16_t; the view lives
  // only as long as `text`.
  const std::u16string_view utf16(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
  const auto widthOf = [&metrics](std::u16string_view run) { return metrics.horizontalAdvance(FromUtf16(run)); };
  QStringList rows;
  for (const std::u16string& row : WrapRows(utf16, width, widthOf)) rows << FromUtf16(row);
  return rows;
}

int RowHeight(const QFont& font) { return QFontInfo(font).pixelSize(); }

void WrappedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(foregroundRole()));
  const QRect area = contentsRect();
  const QFontMetricsF metrics(font());
  const int rowHeight = RowHeight(font());
  // The baseline divides a row as the font's ascent and descent divide a line.
  const qreal lineHeight = metrics.ascent() + metrics.descent();
  // With a 12-pixel row, an ascent of 10.5 and a descent of 3.5, the baseline falls at lround(12 *
  // 10.5 / 14) = 9 pixels below the row's top.
  const int baseline = static_cast<int>(std::lround(rowHeight * metrics.ascent() / lineHeight));
  int top = area.top();
  for (const QString& row : WrapRows(text(), metrics, area.width())) {
    painter.drawText(QPointF(area.left(), top + baseline), row);
    top += rowHeight;
  }
}

}  // namespace zorvika
