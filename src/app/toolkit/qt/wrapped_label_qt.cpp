#include "app/toolkit/qt/wrapped_label_qt.h"

#include <QFontInfo>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <cmath>
#include <vector>

namespace zorvika {

namespace {

// Positions inside `line` where a break would split a bracketed name.
std::vector<bool> InsideNames(const QString& line) {
  static const QString opening = QStringLiteral("<《【");
  static const QString closing = QStringLiteral(">》】");
  std::vector<bool> inside(static_cast<std::size_t>(line.size()) + 1, false);
  for (qsizetype open = 0; open < line.size(); ++open) {
    const qsizetype kind = opening.indexOf(line[open]);
    if (kind < 0) continue;
    const qsizetype close = line.indexOf(closing[kind], open + 1);
    if (close < 0) continue;
    for (qsizetype position = open + 1; position <= close; ++position) {
      inside[static_cast<std::size_t>(position)] = true;
    }
    open = close;
  }
  return inside;
}

// Characters from..to of `line` as a row: spaces at its end are dropped.
QString Row(const QString& line, qsizetype from, qsizetype to) {
  while (to > from && line[to - 1].isSpace()) --to;
  return line.mid(from, to - from);
}

void WrapLine(const QString& line, const QFontMetricsF& metrics, qreal width, QStringList& rows) {
  const std::vector<bool> insideName = InsideNames(line);
  qsizetype start = 0;
  while (metrics.horizontalAdvance(Row(line, start, line.size())) > width) {
    // The last break that fits, one outside names first; failing both, the
    // first break at all, so that every row holds something.
    qsizetype fitting = -1, fittingOutsideName = -1, first = -1;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, line);
    breaks.setPosition(start);
    for (qsizetype at = breaks.toNextBoundary(); at > start && at < line.size(); at = breaks.toNextBoundary()) {
      if (first < 0) first = at;
      if (metrics.horizontalAdvance(Row(line, start, at)) > width) break;
      fitting = at;
      if (!insideName[static_cast<std::size_t>(at)]) fittingOutsideName = at;
    }
    qsizetype end = first;
    if (fitting > 0) end = fitting;
    if (fittingOutsideName > 0) end = fittingOutsideName;
    if (end < 0) break;  // no break left: the rest stays one row
    rows << Row(line, start, end);
    start = end;
  }
  rows << Row(line, start, line.size());
}

}  // namespace

QStringList WrapRows(const QString& text, const QFontMetricsF& metrics, qreal width) {
  QStringList rows;
  for (const QString& line : text.split(QLatin1Char('\n'))) WrapLine(line, metrics, width, rows);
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
  const int baseline = static_cast<int>(std::lround(rowHeight * metrics.ascent() / lineHeight));
  int top = area.top();
  for (const QString& row : WrapRows(text(), metrics, area.width())) {
    painter.drawText(QPointF(area.left(), top + baseline), row);
    top += rowHeight;
  }
}

}  // namespace zorvika
