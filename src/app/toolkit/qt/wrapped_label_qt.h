// A label whose text wraps at its width into rows as tall as the font's pixel
// size, as the layouts were drawn for (QLabel spaces rows by the font's line
// spacing, which is taller). Where lines break is line_wrap.h's rule; Qt
// supplies the text widths.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QLabel>
#include <QString>
#include <QStringList>

namespace zorvika {

// The rows that `text` makes when wrapped at `width` pixels in the font of
// `metrics`, by WrapRows of line_wrap.h. With 12-pixel CJK text and a width of
// 216: "视频会下载在程序根目录下的<下载视频>文件里面" gives
// {"视频会下载在程序根目录下的", "<下载视频>文件里面"}.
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
