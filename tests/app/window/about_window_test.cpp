// The About window: opened modally from the main window, its content and how
// the note fits its label, the three ways it closes, Esc held down, and a fresh
// window on every opening.
#include "app/window/about_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <memory>

#include "app/window/main_window.h"
#include "app/toolkit/qt/toolkit_qt.h"
#include "app/toolkit/qt/wrapped_label_qt.h"
#include "app/toolkit/app_test_support.h"

namespace zorvika {
namespace {

using testing::Control;
using testing::WhenModalShown;

// What one opening of the About window showed.
struct AboutSeen {
  QString title;
  QSize clientSize;
  bool mainWindowEnabled = true;
  bool hasMinimizeOrMaximize = true;
  QRect picture, note, button;
  bool pictureStretched = false;
  QSize pictureImage;
  QString noteText;
  Qt::Alignment noteAlignment;
  QStringList noteRows;  // the rows the label draws
  QString buttonText;
  QPointer<QWidget> window;

  bool operator==(const AboutSeen& other) const {
    return title == other.title && clientSize == other.clientSize && picture == other.picture &&
           note == other.note && button == other.button && noteText == other.noteText &&
           buttonText == other.buttonText && pictureImage == other.pictureImage;
  }
};

AboutSeen Look(QWidget* about, QWidget* mainWindow) {
  AboutSeen seen;
  seen.window = about;
  seen.title = about->windowTitle();
  seen.clientSize = about->size();
  seen.mainWindowEnabled = mainWindow->isEnabled();
  seen.hasMinimizeOrMaximize = about->windowFlags().testAnyFlags(Qt::WindowMinimizeButtonHint |
                                                                 Qt::WindowMaximizeButtonHint);
  if (auto* picture = Control<QLabel>(about, "图片框1")) {
    seen.picture = picture->geometry();
    seen.pictureStretched = picture->hasScaledContents();
    seen.pictureImage = picture->pixmap().size();
  }
  if (auto* note = Control<QLabel>(about, "标签1")) {
    seen.note = note->geometry();
    seen.noteText = note->text();
    seen.noteAlignment = note->alignment();
    seen.noteRows = WrapRows(note->text(), QFontMetricsF(note->font()), note->contentsRect().width());
  }
  if (auto* button = Control<QPushButton>(about, "按钮1")) {
    seen.button = button->geometry();
    seen.buttonText = button->text();
  }
  return seen;
}

class AboutWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureToolkit();
    BatchContext context;
    context.siteHost = Text("127.0.0.1:9");
    main_ = std::make_unique<MainWindow>(context);
    top_ = WidgetOf(main_->window());
  }

  // Clicks 按钮1 of the main window; `close` closes the About window once it
  // shows. Returns what the About window showed; the click returns only after
  // it has closed.
  AboutSeen OpenAbout(const std::function<void(QWidget* about)>& close) {
    AboutSeen seen;
    WhenModalShown([&](QWidget* about) {
      seen = Look(about, top_);
      close(about);
    });
    QTest::mouseClick(Control(top_, "按钮1"), Qt::LeftButton);
    return seen;
  }

  static void ClickClose(QWidget* about) { QTest::mouseClick(Control(about, "按钮1"), Qt::LeftButton); }
  static void PressEsc(QWidget* about) { QTest::keyClick(about, Qt::Key_Escape); }
  static void CloseBox(QWidget* about) { about->close(); }

  std::unique_ptr<MainWindow> main_;
  QWidget* top_ = nullptr;
};

TEST_F(AboutWindowTest, OpensModalWithItsLayoutAndNote) {
  const AboutSeen seen = OpenAbout(ClickClose);

  EXPECT_EQ(seen.title, QString::fromUtf8("关于..."));
  EXPECT_FALSE(seen.mainWindowEnabled);
  EXPECT_FALSE(seen.hasMinimizeOrMaximize);
  EXPECT_EQ(seen.clientSize, QSize(320, 154));
  EXPECT_EQ(seen.picture, QRect(16, 16, 64, 64));
  EXPECT_TRUE(seen.pictureStretched);
  EXPECT_EQ(seen.pictureImage, QSize(128, 128));
  EXPECT_EQ(seen.note, QRect(88, 16, 216, 96));
  EXPECT_GT(seen.noteRows.size(), 7);  // wrapped at the label's width
  EXPECT_EQ(seen.noteAlignment, Qt::AlignLeft | Qt::AlignTop);
  EXPECT_EQ(seen.button, QRect(232, 112, 80, 32));
  EXPECT_EQ(seen.buttonText, QString::fromUtf8("关  闭"));

  const QStringList lines = seen.noteText.split('\n');
  ASSERT_EQ(lines.size(), 7);
  EXPECT_EQ(lines[0], "Zorvika");
  EXPECT_EQ(lines[1], QString::fromUtf8("【Tembrel】"));
  EXPECT_EQ(lines[2], QString::fromUtf8("页码填上，每页有20个视频。"));
  EXPECT_EQ(lines[3], QString::fromUtf8("视频会下载在程序根目录下的<下载视频>文件里面"));
  EXPECT_EQ(lines[4], QString::fromUtf8("有些大视频下载会慢一些哦！！"));
  EXPECT_EQ(lines[5], "");
  EXPECT_TRUE(lines[6].startsWith("mail:"));
  EXPECT_TRUE(lines[6].contains('@'));

  // Closed by its button: destroyed, and the main window takes input again.
  EXPECT_TRUE(seen.window.isNull());
  EXPECT_TRUE(top_->isEnabled());
  EXPECT_TRUE(top_->isVisible());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The note at the windows' font: all seven lines show whole in the label's 96
// pixels, and line 4 breaks before the folder's name, not inside it.
TEST_F(AboutWindowTest, NoteShowsWholeInItsLabelAtTheWindowFont) {
  QLabel* note = nullptr;
  QStringList rows;
  QImage drawn;
  OpenAbout([&](QWidget* about) {
    note = Control<QLabel>(about, "标签1");
    rows = WrapRows(note->text(), QFontMetricsF(note->font()), note->contentsRect().width());
    drawn = note->grab().toImage();
    const QFontInfo font(note->font());
    EXPECT_TRUE(testing::IsWindowFontFamily(font.family())) << font.family().toStdString();
    EXPECT_EQ(font.pixelSize(), 12);
    const QFontMetricsF metrics(note->font());
    for (const QString& row : rows) {
      SCOPED_TRACE(row.toStdString());
      EXPECT_LE(metrics.horizontalAdvance(row), note->contentsRect().width());
    }
    EXPECT_LE(rows.size() * RowHeight(note->font()), note->contentsRect().height());
    ClickClose(about);
  });
  ASSERT_NE(note, nullptr);

  const QStringList expected = {
      "Zorvika",
      QString::fromUtf8("【Tembrel】"),
      QString::fromUtf8("页码填上，每页有20个视频。"),
      QString::fromUtf8("视频会下载在程序根目录下的"),
      QString::fromUtf8("<下载视频>文件里面"),
      QString::fromUtf8("有些大视频下载会慢一些哦！！"),
      "",
      "mail:support@zorvika.example",
  };
  EXPECT_EQ(rows, expected);

  // Each 12-pixel band of the label shows ink exactly where a row has text: the
  // empty line stays blank and the contact line is drawn at the bottom.
  const int rowHeight = 12;
  for (int row = 0; row < drawn.height() / rowHeight; ++row) {
    SCOPED_TRACE(row);
    bool ink = false;
    for (int y = row * rowHeight; y < (row + 1) * rowHeight; ++y) {
      for (int x = 0; x < drawn.width(); ++x) ink = ink || qGray(drawn.pixel(x, y)) < 128;
    }
    EXPECT_EQ(ink, row < expected.size() && !expected[row].isEmpty());
  }
}

TEST_F(AboutWindowTest, ClosesByButtonEscAndCloseBoxAndOpensAfreshWithTheSameContent) {
  const AboutSeen first = OpenAbout(ClickClose);
  for (auto close : {PressEsc, CloseBox, ClickClose}) {
    const AboutSeen again = OpenAbout(close);
    EXPECT_TRUE(again == first);
    EXPECT_FALSE(again.mainWindowEnabled);
    EXPECT_TRUE(again.window.isNull());  // destroyed on closing
    EXPECT_TRUE(top_->isEnabled());
  }
}

// Esc held down in the About window, as the window system delivers it: the
// first press goes to the About window and closes it; the repeats that follow
// go to the main window, which has the focus again, and must leave it open.
TEST_F(AboutWindowTest, EscHeldDownClosesOnlyTheAboutWindow) {
  auto escape = [](QWidget* window, bool press, bool repeat) {
    QTest::simulateEvent(window->windowHandle(), press, Qt::Key_Escape, Qt::NoModifier, QString(), repeat);
  };
  // A repeat that X11 delivers as a release and a press of the same moment,
  // which Qt does not always mark as a repeat.
  auto unmarkedRepeat = [](QWidget* window, quint64 moment) {
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    release.setTimestamp(moment);
    QApplication::sendEvent(window, &release);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    press.setTimestamp(moment);
    QApplication::sendEvent(window, &press);
  };

  const AboutSeen seen = OpenAbout([&](QWidget* about) { escape(about, true, false); });
  EXPECT_TRUE(seen.window.isNull());
  ASSERT_TRUE(top_->isVisible());

  for (int repeat = 0; repeat < 3; ++repeat) escape(top_, true, true);
  EXPECT_TRUE(top_->isVisible());
  unmarkedRepeat(top_, 123456);
  EXPECT_TRUE(top_->isVisible());
  escape(top_, false, false);

  // A fresh press in the main window, a moment later, still closes it.
  QTest::qWait(20);
  escape(top_, true, false);
  EXPECT_FALSE(top_->isVisible());
}

}  // namespace
}  // namespace zorvika
