// The command run after each saved video, as the user writes it in one line
// (--exec 'CMD ARGS...'): split into words by a few plain rules, and the
// saved file's path put in place of {}. No shell takes part, here or later.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zorvika {

// A command line split into words, or what is wrong with it.
struct CommandWords {
  std::vector<std::string> words;  // the program first, then its arguments
  std::string problem;             // empty when the line could be split
};

// Splits `line` into words by these rules, and no others:
// - spaces, tabs and line ends separate words;
// - '...' groups everything up to the next ' into the word, as it is;
// - "..." groups everything up to the next " into the word, as it is;
// - quoted and unquoted pieces that touch form one word (a'b c'"d" is "ab cd"), and
//   '' or "" alone is an empty word;
// - every other byte is itself: no backslash escapes, no $, `, *, ~, % or
//   variable of any kind is expanded (a Windows path C:\a\b stays as it is).
// A quote left open, or a line without any word, is a problem.
// SplitCommandWords("mv {} '/media/my videos'").words == {"mv", "{}", "/media/my videos"}.
CommandWords SplitCommandWords(std::string_view line);

// The placeholder that stands for the saved file's path.
inline constexpr std::string_view kFilePlaceholder = "{}";

// The argument list that runs `words` on the file `file`: every {} in the
// arguments after the program replaced by `file`, or, when none holds {},
// `file` appended as the last argument. The program word is taken as it is.
// CommandArguments({"cp", "{}", "/backup"}, "/v/a.mp4") == {"cp", "/v/a.mp4", "/backup"};
// CommandArguments({"touch"}, "/v/a.mp4") == {"touch", "/v/a.mp4"}.
std::vector<std::string> CommandArguments(const std::vector<std::string>& words, const std::string& file);

}  // namespace zorvika
