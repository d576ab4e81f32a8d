// Wrapping a label's text into rows: where lines break at the windows' font.
#include "app/toolkit/qt/wrapped_label_qt.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QStringList>

#include "app/toolkit/qt/toolkit_qt.h"
#include "app/toolkit/app_test_support.h"

namespace zorvika {
namespace {

TEST(WrapRowsTest, BreaksWhereAReaderExpects) {
  testing::EnsureToolkit();
  const QFontMetricsF metrics(WindowFont());  // CJK characters 12 pixels wide
  struct Case {
    const char* text;
    qreal width;
    QStringList rows;
  };
  const Case cases[] = {
      {"页码从", 100, {"页码从"}},
      {"一二三四五", 36, {"一二三", "四五"}},
      // The name in brackets moves to the next row whole.
      {"一二<三四>五", 50, {"一二", "<三四>五"}},
      {"一二《三四》五", 62, {"一二", "《三四》五"}},
      // A name wider than a row breaks after all.
      {"<一二三四五六>", 40, {"<一二", "三四五", "六>"}},
      // Latin text breaks at spaces, which end the row unseen.
      {"Zorvika Zorvika", 60, {"Zorvika", "Zorvika"}},
      // Lines stay lines; an empty one is an empty row.
      {"a\n\nb", 100, {"a", "", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(WrapRows(QString::fromUtf8(c.text), metrics, c.width), c.rows);
  }
}

}  // namespace
}  // namespace zorvika
