// The quoting of arguments for CreateProcessW, checked against the rules by
// which a Windows program splits its command line (CommandLineToArgvW and the
// C runtime), written out here once more as the documentation gives them.
#include "batch/command/windows_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zorvika {
namespace {

// Splits the arguments (not the program name) of a Windows command line: 2n
// backslashes before a quote give n and the quote opens or closes a quoted
// part, 2n + 1 give n and a literal quote, backslashes before anything else
// are themselves; spaces and tabs outside quotes end an argument.
std::vector<std::string> SplitAsWindowsDoes(const std::string& line) {
  std::vector<std::string> arguments;
  std::string current;
  bool inArgument = false;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size();) {
    const char c = line[i];
    if (c == '\\') {
      std::size_t count = 0;
      while (i < line.size() && line[i] == '\\') ++count, ++i;
      inArgument = true;
      if (i < line.size() && line[i] == '"') {
        current.append(count / 2, '\\');
        if (count % 2 == 1) {
          current += '"';
          ++i;
        }
      } else {
        current.append(count, '\\');
      }
      continue;
    }
    if (c == '"') {
      quoted = !quoted;
      inArgument = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inArgument) arguments.push_back(current);
      current.clear();
      inArgument = false;
    } else {
      current += c;
      inArgument = true;
    }
    ++i;
  }
  if (inArgument) arguments.push_back(current);
  return arguments;
}

struct QuoteCase {
  std::string argument;
  std::string quoted;
};

TEST(WindowsCommandLine, QuotesOnlyWhatNeedsItByTheBackslashRules) {
  const QuoteCase cases[] = {
      {"plain", "plain"},
      {"C:\\dir\\file.mp4", "C:\\dir\\file.mp4"},
      {"C:\\dir\\", "C:\\dir\\"},
      {"a b", "\"a b\""},
      {"", "\"\""},
      {"tab\there", "\"tab\there\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"\"", "\"\\\"\""},
      {"a\\\"b", "\"a\\\\\\\"b\""},         // a\"b: the backslash doubled, the quote escaped
      {"C:\\my dir\\", "\"C:\\my dir\\\\\""},  // a backslash before the closing quote is doubled
      {"a\\\\ b", "\"a\\\\ b\""},            // backslashes not before a quote stay as they are
      {"50%&^|<>!;$(x)`y`", "50%&^|<>!;$(x)`y`"},
  };
  for (const QuoteCase& c : cases) {
    EXPECT_EQ(QuoteWindowsArgument(c.argument), c.quoted) << c.argument;
  }
}

TEST(WindowsCommandLine, EveryArgumentComesBackWhole) {
  const std::vector<std::string> arguments = {
      "",
      " ",
      "a b",
      "\"",
      "\\",
      "\\\\",
      "\\\"",
      "a\\",
      "a b\\",
      "a b\\\\",
      "\\\\server\\share\\a b\\",
      "x\"y\"z",
      "\"\"",
      "'single' \"double\" `back` $(sub) ; & | % ^ !",
      "\xE6\xB5\xB7\xE8\xBE\xB9 \xE6\x97\xA5\xE8\x90\xBD.mp4",
      "line\nbreak\vand\rmore",
  };
  const std::vector<std::string> line = {"prog.exe"};
  std::vector<std::string> all = line;
  all.insert(all.end(), arguments.begin(), arguments.end());
  const std::string commandLine = WindowsCommandLine(all);
  // The program name is read by other rules; it is the first word here.
  ASSERT_TRUE(commandLine.starts_with("prog.exe "));
  EXPECT_EQ(SplitAsWindowsDoes(commandLine.substr(9)), arguments) << commandLine;
}

}  // namespace
}  // namespace zorvika
