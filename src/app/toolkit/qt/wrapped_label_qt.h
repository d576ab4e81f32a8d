// A label whose text wraps at its width into rows as tall as the font's pixel
// size, as the layouts were drawn for (QLabel spaces rows by the font's line
// spacing, which is taller), breaking lines only where a reader expects.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QLabel>
#include <QString>
#include <QStringList>

namespace zorvika {

// The rows that `text` makes when wrapped at `width` pixels in the font of
// `metrics`. Each line ('\n' ends one) stays one row if it fits; otherwise it
// breaks greedily where the Unicode line breaking rules allow, but not inside a
// bracketed name ("<...>", "《...》", "【...】") unless the name alone is wider
// than a row. Spaces at a break end the row and are not counted in its width.
// With 12-pixel CJK text and a width of 216: "视频会下载在程序根目录下的<下载视频>文件里面"
// gives {"视频会下载在程序根目录下的", "<下载视频>文件里面"}.
QStringList WrapRows(const QString& text, const QFontMetricsF& metrics, qreal width);

// The height of one row of a WrappedLabel: the font's pixel size (12 for 12-pixel text).
int RowHeight(const QFont& font);

// A QLabel that draws its plain text as WrapRows at its width, from its top-left
// corner, one row every RowHeight pixels. text() stays the text as set.
class WrappedLabel : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace zorvika
