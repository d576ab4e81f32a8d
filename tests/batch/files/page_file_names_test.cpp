// The names of one page's videos: clashes numbered by row order, empty names
// replaced by the row's number, the number kept when the name is cut.
#include "batch/files/page_file_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/files/video_file_name.h"

namespace zorvika {
namespace {

std::vector<std::string> NamesOfRows(const std::vector<std::string>& titles) {
  PageFileNames names;
  std::vector<std::string> given;
  for (std::size_t row = 0; row < titles.size(); ++row) {
    given.push_back(names.NameFor(Text(std::string_view(titles[row])), Text(std::to_string(row + 1))));
  }
  return given;
}

TEST(PageFileNamesTest, LaterRowsOfATakenNameAreNumberedInRowOrder) {
  EXPECT_EQ(NamesOfRows({"a", "b", "a", "A", "a (2)", "a"}),
            (std::vector<std::string>{"a.mp4", "b.mp4", "a (2).mp4", "A (3).mp4", "a (2) (2).mp4", "a (4).mp4"}));
}

TEST(PageFileNamesTest, ANameThatComesOutEmptyTakesTheRowsNumber) {
  EXPECT_EQ(NamesOfRows({"?", "", "??", "2"}), (std::vector<std::string>{"1.mp4", "2.mp4", "3.mp4", "2 (2).mp4"}));
  PageFileNames names;
  EXPECT_EQ(names.NameFor(Text("?"), Text()), "_.mp4");
}

TEST(PageFileNamesTest, ALongNameIsCutBeforeItsNumber) {
  const std::string longTitle(300, 'x');
  const std::vector<std::string> given = NamesOfRows({longTitle, longTitle});
  EXPECT_EQ(given[0], std::string(251, 'x') + ".mp4");
  EXPECT_EQ(given[1], std::string(247, 'x') + " (2).mp4");
  EXPECT_EQ(VideoFileNameFor(Text(std::string_view(longTitle)), FileNameRules::kWindows, " (2)"),
            std::string(247, 'x') + " (2).mp4");
}

}  // namespace
}  // namespace zorvika
