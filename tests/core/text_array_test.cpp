// Text arrays: reading by 1-based index, appending, and the fatal stop when an
// index falls outside the array.
#include "core/text_array.h"

#include <gtest/gtest.h>

#include "core/text_ops.h"
#include "core/text_printing.h"
#include "test_platform.h"

namespace zorvika {
namespace {

// Indexes start at 1: splitting "a;b" on ";" gives item 1 "a" and item 2 "b", and an empty array
// has size 0.
TEST(TextArrayTest, ItemsAreReadFromOne) {
  const TextArray pieces = SplitText("a;b", ";");
  ASSERT_EQ(ArraySize(pieces), 2);
  EXPECT_EQ(ArrayItem(pieces, 1), Text("a"));
  EXPECT_EQ(ArrayItem(pieces, 2), Text("b"));
  EXPECT_EQ(ArraySize(TextArray()), 0);
}

// An empty text is kept as an item. Changing second after it was appended leaves the stored "x"
// alone, so the array holds copies.
TEST(TextArrayTest, AppendKeepsOrderAndCopies) {
  TextArray array;
  ArrayAppend(array, Text());
  ASSERT_EQ(ArraySize(array), 1);
  EXPECT_TRUE(ArrayItem(array, 1).empty());

  Text second("x");
  ArrayAppend(array, second);
  second = Text("changed");
  ArrayAppend(array, "\xB0\xA1");  // 啊
  EXPECT_EQ(array, (TextArray{"", "x", "\xB0\xA1"}));
}

// The error number tells the cases apart: an index past the end, and index 1 on an empty array,
// give error 1, while 0 or a negative index gives error 4.
TEST(TextArrayDeathTest, IndexOutsideTheArrayEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const TextArray pieces = SplitText("a;b", ";");
  EXPECT_EXIT(ArrayItem(pieces, 3), testing::ExitedWithCode(testing_platform::kFatalExitStatus), "run-time error 1 .*ArrayItem: index 3");
  EXPECT_EXIT(ArrayItem(pieces, 0), testing::ExitedWithCode(testing_platform::kFatalExitStatus), "run-time error 4 .*ArrayItem: index 0");
  EXPECT_EXIT(ArrayItem(pieces, -7), testing::ExitedWithCode(testing_platform::kFatalExitStatus), "run-time error 4 ");
  EXPECT_EXIT(ArrayItem(TextArray(), 1), testing::ExitedWithCode(testing_platform::kFatalExitStatus), "run-time error 1 ");
}

}  // namespace
}  // namespace zorvika
