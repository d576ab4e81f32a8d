// Where a wrapping label's lines break, with a fake font: CJK characters 12
// pixels wide, a space 3, any other character 6.
#include "app/toolkit/line_wrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zorvika {
namespace {

double FakeWidth(std::u16string_view text) {
  double width = 0;
  for (const char16_t c : text) width += c >= 0x2E80 ? 12 : c == u' ' ? 3 : 6;
  return width;
}

struct WrapCase {
  const char* what;
  std::u16string text;
  double width;
  std::vector<std::u16string> rows;
};

TEST(LineWrapTest, BreaksWhereAReaderExpects) {
  const WrapCase cases[] = {
      {"a line that fits stays whole", u"页码从", 100, {u"页码从"}},
      {"CJK text breaks between any two characters", u"一二三四五", 36, {u"一二三", u"四五"}},
      {"a name in <> moves to the next row whole", u"一二<三四>五", 50, {u"一二", u"<三四>五"}},
      {"a name in 《》 too", u"一二《三四》五", 62, {u"一二", u"《三四》五"}},
      {"a name in 【】 too", u"有【名字】的", 50, {u"有", u"【名字】", u"的"}},
      {"a name wider than a row breaks inside", u"<一二三四五六>", 40, {u"<一二", u"三四五", u"六>"}},
      {"an opener without its closer opens no name", u"一<二三四", 36, {u"一<二", u"三四"}},
      {"a full stop never starts a row", u"一二三四。", 48, {u"一二三", u"四。"}},
      {"a comma stays with what precedes it", u"一二，三四", 36, {u"一二，", u"三四"}},
      {"an opening bracket never ends a row", u"一二三（四", 48, {u"一二三", u"（四"}},
      {"Latin text breaks after spaces, which end the row unseen", u"Zorvika Zorvika", 60, {u"Zorvika", u"Zorvika"}},
      {"a run of spaces is dropped at the break", u"aa   bb", 20, {u"aa", u"bb"}},
      {"a space after CJK text does not start the next row", u"一 二", 14, {u"一", u"二"}},
      {"a word without a break is cut where the room ends", u"mail:support@zorvika.example", 60,
       {u"mail:suppo", u"rt@zorvika", u".example"}},
      {"a row holds one character even when none fits", u"一二", 5, {u"一", u"二"}},
      {"a character of two units stays whole", u"\U0001F600\U0001F600", 30, {u"\U0001F600", u"\U0001F600"}},
      {"CR LF and LF end lines; an empty line is an empty row", u"a\r\n\nb", 100, {u"a", u"", u"b"}},
      {"no text is one empty row", u"", 100, {u""}},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(WrapRows(c.text, c.width, FakeWidth), c.rows);
  }
}

}  // namespace
}  // namespace zorvika
