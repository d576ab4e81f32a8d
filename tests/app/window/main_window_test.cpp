// The main window as the user meets it on Qt: its layout, its font and the
// Enter key (on every backend: main_window_use_test.cpp, and the job its
// download button starts: main_window_job_test.cpp).
#include "app/job_view/main_window_controls.h"
#include "app/window/main_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAccessible>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QTest>
#include <chrono>
#include <filesystem>

#include "app/toolkit/qt/toolkit_qt.h"
#include "app/toolkit/app_test_support.h"
#include "app/window/main_window_fixture.h"
#include "demo/demo_site.h"

namespace zorvika {
namespace {

using testing::Control;
using testing::WaitUntil;

class MainWindowTest : public testing::MainWindowFixture {
 protected:
  static QWidget* Top(MainWindow& window) { return WidgetOf(window.window()); }
};

struct ControlPlace {
  const char* name;
  const char* className;
  QRect rect;
  const char* text;  // UTF-8; nullptr where the control shows no text of its own
};

TEST_F(MainWindowTest, StartsWithItsLayoutAndEmptyListAndLog) {
  MainWindow window(JobContext("demo.example:8080"));
  QWidget* top = Top(window);

  EXPECT_EQ(top->windowTitle(), QString::fromUtf8("Zorvika   【Tembrel】"));
  EXPECT_TRUE(top->isVisible());
  EXPECT_EQ(top->size(), QSize(632, 312));  // the client area
  EXPECT_EQ(top->minimumSize(), QSize(632, 312));
  EXPECT_EQ(top->maximumSize(), QSize(632, 312));
  const Qt::WindowFlags flags = top->windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(top->windowIcon().isNull());
  const QRect screen = top->screen()->availableGeometry();
  EXPECT_LE((top->frameGeometry().center() - screen.center()).manhattanLength(), 2);

  const ControlPlace places[] = {
      {"超级列表框1", "QTableWidget", QRect(8, 8, 416, 224), nullptr},
      {"编辑框4", "QPlainTextEdit", QRect(432, 0, 200, 312), ""},
      {"标签1", "QLabel", QRect(8, 238, 240, 24), "视频网址 http://demo.example:8080/video/1"},
      {"标签2", "QLabel", QRect(273, 239, 48, 24), "页码 从"},
      {"编辑框1", "QLineEdit", QRect(328, 240, 32, 20), "1"},
      {"标签3", "QLabel", QRect(368, 238, 24, 24), "到"},
      {"编辑框2", "QLineEdit", QRect(392, 240, 32, 20), "3"},
      {"按钮1", "QPushButton", QRect(8, 272, 80, 32), "关于..."},
      {"按钮3", "QPushButton", QRect(312, 272, 112, 32), "解析并下载"},
      {"按钮4", "QPushButton", QRect(224, 272, 80, 32), "停止"},
  };
  for (const ControlPlace& place : places) {
    SCOPED_TRACE(place.name);
    QWidget* control = Control(top, place.name);
    ASSERT_NE(control, nullptr);
    EXPECT_STREQ(control->metaObject()->className(), place.className);
    EXPECT_EQ(control->geometry(), place.rect);
    EXPECT_TRUE(control->isVisible());
    // 停止 waits for a job.
    EXPECT_EQ(control->isEnabled(), std::string(place.name) != "按钮4");
    if (place.text == nullptr) continue;
    QString text;
    if (auto* label = qobject_cast<QLabel*>(control)) text = label->text();
    if (auto* line = qobject_cast<QLineEdit*>(control)) text = line->text();
    if (auto* box = qobject_cast<QPlainTextEdit*>(control)) text = box->toPlainText();
    if (auto* button = qobject_cast<QPushButton*>(control)) {
      text = button->text();
      // A screen reader names each button by its text.
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
      ASSERT_NE(accessible, nullptr);
      EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromUtf8(place.text));
    }
    EXPECT_EQ(text, QString::fromUtf8(place.text));
    // Labels stay out of the Tab order; everything else takes part.
    EXPECT_EQ(control->focusPolicy() == Qt::NoFocus, qobject_cast<QLabel*>(control) != nullptr);
  }

  auto* list = Control<QTableWidget>(top, "超级列表框1");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->rowCount(), 0);
  ASSERT_EQ(list->columnCount(), 4);
  const char* headers[] = {"序", "标题", "地址", "下载"};
  // The last column also takes the room the others leave at the right edge.
  const int widths[] = {25, 200, 130, list->viewport()->width() - 355};
  EXPECT_GE(widths[3], 50);
  for (int column = 0; column < 4; ++column) {
    EXPECT_EQ(list->horizontalHeaderItem(column)->text(), QString::fromUtf8(headers[column]));
    EXPECT_EQ(list->columnWidth(column), widths[column]);
  }
  EXPECT_TRUE(list->horizontalHeader()->isVisible());
  EXPECT_FALSE(list->verticalHeader()->isVisible());
  EXPECT_TRUE(list->horizontalHeader()->defaultAlignment().testFlag(Qt::AlignLeft));
  EXPECT_TRUE(list->showGrid());
  EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_FALSE(list->isSortingEnabled());
  EXPECT_FALSE(list->horizontalHeader()->sectionsClickable());
  EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);

  auto* log = Control<QPlainTextEdit>(top, "编辑框4");
  ASSERT_NE(log, nullptr);
  EXPECT_FALSE(log->isReadOnly());
  EXPECT_EQ(log->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(log->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(log->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

  // The same state as the batch job reads it, in code page 936.
  EXPECT_EQ(window.window().GetText(kFirstPageBox), Text("1"));
  EXPECT_EQ(window.window().GetText(kLastPageBox), Text("3"));
  EXPECT_EQ(window.window().GetText(kLogBox), Text());
  EXPECT_EQ(window.window().RowCount(kResultList), 0);
}

// Every control draws its text in the windows' font, the size the layout was
// made for; the address label shows the address from its start, cut at its width.
TEST_F(MainWindowTest, ControlsUseTheWindowFont) {
  MainWindow window(JobContext("video.zorvika.example"));
  QWidget* top = Top(window);
  for (QWidget* control : top->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    SCOPED_TRACE(control->objectName().toStdString());
    const QFontInfo font(control->font());
    EXPECT_TRUE(testing::IsWindowFontFamily(font.family())) << font.family().toStdString();
    EXPECT_EQ(font.pixelSize(), 12);
  }
  auto* address = Control<QLabel>(top, "标签1");
  EXPECT_EQ(address->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
  EXPECT_FALSE(address->wordWrap());
}

// The header spans the list's whole width, with or without the vertical scroll
// bar, and every status text fits the status column whole (not "下载...").
TEST_F(MainWindowTest, HeaderReachesTheRightEdgeAndStatusTextsFit) {
  MainWindow window(JobContext("127.0.0.1:9"));
  auto* list = Control<QTableWidget>(Top(window), "超级列表框1");
  QHeaderView* header = list->horizontalHeader();
  // The style draws an item's text inside a margin on each side; the grid takes
  // one pixel of the cell.
  const int textMargin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
  const QFontMetrics metrics(list->font());

  for (int rows : {0, 30}) {
    SCOPED_TRACE(rows);
    list->setRowCount(rows);
    EXPECT_TRUE(WaitUntil([&] { return list->verticalScrollBar()->isVisible() == (rows > 0); },
                          std::chrono::seconds(2)));
    EXPECT_EQ(header->length(), list->viewport()->width());
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    EXPECT_EQ(list->columnWidth(0), 25);
    EXPECT_EQ(list->columnWidth(2), 130);
    for (const char* status : {"下载中", "下载完", "下载失败", "保存失败"}) {
      SCOPED_TRACE(status);
      EXPECT_LE(metrics.horizontalAdvance(QString::fromUtf8(status)) + 2 * textMargin + 1, list->columnWidth(3));
    }
  }
}

TEST_F(MainWindowTest, EnterNeitherMovesTheFocusNorPressesAButton) {
  MainWindow window(JobContext("127.0.0.1:9"));
  QWidget* top = Top(window);
  QApplication::setActiveWindow(top);
  for (const char* focused : {"编辑框1", "编辑框2", "按钮1", "按钮3"}) {
    SCOPED_TRACE(focused);
    QWidget* control = Control(top, focused);
    control->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), control);
    QTest::keyClick(control, Qt::Key_Return);
    QTest::keyClick(control, Qt::Key_Enter);
    EXPECT_EQ(QApplication::focusWidget(), control);
    EXPECT_TRUE(top->isVisible());
    EXPECT_FALSE(window.JobRunning());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
}

}  // namespace
}  // namespace zorvika
