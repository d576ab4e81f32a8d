// A bare Qt 6 window of the main window's size (632 x 312) and nothing else:
// the yardstick for the main window's time to show and its memory once idle
// (bench/window_start_vs_bare_qt.sh).
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setFixedSize(632, 312);
  window.show();
  return QApplication::exec();
}
