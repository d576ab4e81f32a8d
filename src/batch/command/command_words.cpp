/*
 * Splits a one-line command into words with a small quote-aware scanner and builds each file's
 * argument list from those words. SplitCommandWords walks the bytes once, growing the current word
 * and tracking whether a word has begun, so that an empty quoted word survives. CommandArguments
 * replaces the placeholder through Substituted, and it appends the file when no argument used it.
 */
#include "batch/command/command_words.h"

#include <optional>

namespace zorvika {
namespace {

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// `argument` with every {} replaced by `file`; none when it holds no {}.
std::optional<std::string> Substituted(const std::string& argument, const std::string& file) {
  std::size_t found = argument.find(kFilePlaceholder);
  if (found == std::string::npos) return std::nullopt;
  std::string result;
  std::size_t from = 0;
  // For "a{}b{}" and file "x" this appends "a", "x", "b", "x" and then the empty tail, giving
  // "axbx".
  for (; found != std::string::npos; found = argument.find(kFilePlaceholder, from)) {
    result.append(argument, from, found - from);
    result += file;
    from = found + kFilePlaceholder.size();
  }
  result.append(argument, from);
  return result;
}

}  // namespace

CommandWords SplitCommandWords(std::string_view line) {
  CommandWords result;
  std::string word;
  bool inWord = false;  // a word has begun (it may still be empty: "")
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (IsSeparator(c)) {
      if (inWord) result.words.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else if (c == '\'' || c == '"') {
      // The search for the closing quote starts at the next byte, so the other kind of quote
      // inside is copied as it is. i jumps to the close, and the loop's ++i moves past it.
      const std::size_t close = line.find(c, i + 1);
      if (close == std::string_view::npos) {
        result.words.clear();
        result.problem = std::string("the quote ") + c + " at byte " + std::to_string(i + 1) + " is never closed";
        return result;
      }
      word.append(line.substr(i + 1, close - i - 1));
      inWord = true;
      i = close;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) result.words.push_back(std::move(word));
  if (result.words.empty()) result.problem = "no command given";
  return result;
}

std::vector<std::string> CommandArguments(const std::vector<std::string>& words, const std::string& file) {
  std::vector<std::string> arguments;
  bool placed = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    // i > 0 leaves the program word alone, so a program word of "{}" is never replaced and never
    // counts as placed.
    std::optional<std::string> substituted = i > 0 ? Substituted(words[i], file) : std::nullopt;
    placed = placed || substituted.has_value();
    arguments.push_back(substituted ? std::move(*substituted) : words[i]);
  }
  if (!placed) arguments.push_back(file);
  return arguments;
}

}  // namespace zorvika
