// The bare Qt 6 window of bare_qt_window.cpp with one line of Chinese text in
// the main window's font (WenQuanYi Micro Hei at 12 pixels): the second
// yardstick of bench/window_start_vs_bare_qt.sh, for what drawing any Chinese
// text in that font costs (the font database, the font file, its glyphs).
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setFixedSize(632, 312);
  QFont font(QStringLiteral("WenQuanYi Micro Hei"));
  font.setPixelSize(12);
  auto* label = new QLabel(QStringLiteral("\u89e3\u6790\u5e76\u4e0b\u8f7d"), &window);  // 解析并下载
  label->setFont(font);
  label->setGeometry(312, 272, 112, 32);
  window.show();
  return QApplication::exec();
}
