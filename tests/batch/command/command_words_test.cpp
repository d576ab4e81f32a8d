// The command line of --exec split into words by its few rules, and the
// saved file's path put in place of {}.
#include "batch/command/command_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zorvika {
namespace {

using Words = std::vector<std::string>;

// One line of --exec text and the words it should split into; when refused is true a problem must
// be reported and the words are then expected to be empty.
struct SplitCase {
  std::string line;
  Words words;
  bool refused = false;
};

// Quotes group bytes but do not end a word, so "a'b c'\"d e\"f" joins into the single word "ab cd
// ef", and an empty quote pair still yields an empty word. A backslash is no escape: in the
// Windows path case each backslash stays and the double quotes after it still open and close a
// group, giving \a b\.
TEST(CommandWords, SplitsAtSpacesAndGroupsQuotedTextAsItIs) {
  const SplitCase cases[] = {
      {"mv {} /media/videos", {"mv", "{}", "/media/videos"}},
      {"  a \t b\n\r c  ", {"a", "b", "c"}},
      {"cp {} '/media/my videos'", {"cp", "{}", "/media/my videos"}},
      {"echo \"it's here\"", {"echo", "it's here"}},
      {"echo 'say \"hi\"'", {"echo", "say \"hi\""}},
      {"a'b c'\"d e\"f", {"ab cd ef"}},
      {"echo '' \"\" x", {"echo", "", "", "x"}},
      // Nothing is expanded or escaped: the bytes stay as typed.
      {"echo $HOME `id` $(id) ~ * %PATH% ; & | > <", {"echo", "$HOME", "`id`", "$(id)", "~", "*", "%PATH%", ";", "&",
                                                      "|", ">", "<"}},
      {"C:\\Tools\\conv.exe \\\"a b\\\"", {"C:\\Tools\\conv.exe", "\\a b\\"}},
      {"echo '\\'", {"echo", "\\"}},
      {"\xE6\xB5\xB7 '\xE8\xA7\x86 \xE9\xA2\x91'", {"\xE6\xB5\xB7", "\xE8\xA7\x86 \xE9\xA2\x91"}},
      {"echo 'open", {}, true},
      {"echo \"open'", {}, true},
      {"", {}, true},
      {" \t ", {}, true},
  };
  // Both the words and the presence of a problem are checked per case, and the problem text is
  // printed when they disagree.
  for (const SplitCase& c : cases) {
    const CommandWords split = SplitCommandWords(c.line);
    EXPECT_EQ(split.words, c.words) << c.line;
    EXPECT_EQ(!split.problem.empty(), c.refused) << c.line << ": " << split.problem;
  }
}

TEST(CommandWords, AnOpenQuoteIsNamedWithItsPlace) {
  // The byte position counts from 1: in "echo 'open" the quote is the sixth byte.
  EXPECT_EQ(SplitCommandWords("echo 'open").problem, "the quote ' at byte 6 is never closed");
  EXPECT_EQ(SplitCommandWords("").problem, "no command given");
}

// Words as the splitter gives them, and the argument list expected once the saved file's path is
// put in.
struct ArgumentsCase {
  Words words;
  Words arguments;
};

TEST(CommandWords, ThePathTakesThePlaceOfEveryBracePairOrComesLast) {
  // The path holds a space, a semicolon and $(x), so each case also shows that the path lands as
  // one argument with nothing interpreted.
  const std::string file = "/v/a b;$(x).mp4";
  // "{{}}" has one brace pair inside, so only it is replaced and the outer braces stay. "{ }" and
  // "}{" hold no pair, so the path is appended instead.
  const ArgumentsCase cases[] = {
      {{"touch"}, {"touch", file}},
      {{"cp", "{}", "/backup"}, {"cp", file, "/backup"}},
      {{"conv", "--in={}", "--out={}.mkv"}, {"conv", "--in=" + file, "--out=" + file + ".mkv"}},
      {{"echo", "{{}}"}, {"echo", "{" + file + "}"}},
      {{"echo", "{ }", "}{"}, {"echo", "{ }", "}{", file}},
      // The program itself is never replaced: a command named {} gets the path appended.
      {{"{}", "x"}, {"{}", "x", file}},
  };
  for (const ArgumentsCase& c : cases) {
    // Every case has at least one word, so front() names the command in the failure message.
    EXPECT_EQ(CommandArguments(c.words, file), c.arguments) << c.words.front();
  }
}

}  // namespace
}  // namespace zorvika
