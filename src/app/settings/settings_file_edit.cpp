// EditSettingsText: the text is split into lines, and the lines that set a key
// are found the way CLI11's reader of configuration files finds them (a line
// "name = value" or a bare "name", '#' starting a comment anywhere in the value,
// a value opened by '[' going on over the next lines until one ends with ']');
// a name is taken to its option through the declarations, so that another
// spelling of the same option counts as the same key.
#include "app/settings/settings_file_edit.h"

#include <algorithm>
#include <cctype>

#include "app/settings/setting_declarations.h"

namespace zorvika {
namespace {

constexpr const char* kBlanks = " \t\r\n\v\f";

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The lines of `text`, each with its line end ("" after a last line that has none).
struct Line {
  std::string body;
  std::string end;
};

std::vector<Line> SplitLines(const std::string& text) {
  std::vector<Line> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t newline = text.find('\n', start);
    if (newline == std::string::npos) {
      lines.push_back({text.substr(start), ""});
      break;
    }
    std::size_t bodyEnd = newline;
    if (bodyEnd > start && text[bodyEnd - 1] == '\r') --bodyEnd;
    lines.push_back({text.substr(start, bodyEnd - start), text.substr(bodyEnd, newline + 1 - bodyEnd)});
    start = newline + 1;
  }
  return lines;
}

std::string Joined(const std::vector<Line>& lines) {
  std::string text;
  for (const Line& line : lines) text += line.body + line.end;
  return text;
}

// The lines [first, last] that set one key, and how it is spelt there.
struct Entry {
  std::size_t first = 0;
  std::size_t last = 0;
  std::string name;
  std::string key;
};

// The long name of the option `name` names, or "" when none does.
class OptionNames {
 public:
  OptionNames() { DeclareSettings(app_, values_, SettingsUse::kWindow); }
  std::string KeyOf(const std::string& name) const {
    const CLI::Option* option = app_.get_option_no_throw("--" + name);
    if (option == nullptr || option->get_lnames().empty()) return "";
    return option->get_lnames().front();
  }

 private:
  CLI::App app_;
  SettingValues values_;
};

std::string WithoutQuotes(std::string text) {
  if (text.size() > 1 && (text.front() == '"' || text.front() == '\'') && text.front() == text.back()) {
    text = text.substr(1, text.size() - 2);
  }
  return text;
}

std::vector<Entry> Entries(const std::vector<Line>& lines, const OptionNames& names) {
  std::vector<Entry> entries;
  for (std::size_t index = 0; index < lines.size(); ++index) {
    const std::string line = Trimmed(lines[index].body);
    if (line.size() < 3) continue;
    if (line.front() == '[' && line.back() == ']') continue;
    if (line.front() == ';' || line.front() == '#') continue;
    Entry entry{index, index, "", ""};
    const std::size_t equals = line.find('=');
    std::string value;
    if (equals == std::string::npos) {
      entry.name = Trimmed(line.substr(0, line.find('#')));
    } else {
      entry.name = Trimmed(line.substr(0, equals));
      value = Trimmed(line.substr(equals + 1));
      value = Trimmed(value.substr(0, value.find('#')));
    }
    if (value.size() > 1 && value.front() == '[') {
      while (value.back() != ']' && entry.last + 1 < lines.size()) value += Trimmed(lines[++entry.last].body);
    }
    entry.name = WithoutQuotes(entry.name);
    entry.key = names.KeyOf(entry.name);
    entries.push_back(entry);
    index = entry.last;
  }
  return entries;
}

// A place to cut a value holding '#' over two lines: before its first '#',
// where neither line's end nor the next line's start is a blank (the reader
// trims lines) and the first line does not end with ']' (which would close it).
std::size_t CutBeforeComment(const std::string& value) {
  const std::size_t hash = value.find('#');
  for (std::size_t cut = hash;; --cut) {
    const bool firstLineEnds = cut == 0 || (!IsBlank(value[cut - 1]) && value[cut - 1] != ']');
    if (firstLineEnds && !IsBlank(value[cut])) return cut;
    if (cut == 0) return hash;
  }
}

// `value` as the reader takes it back: quoted when it holds what the reader
// splits at or trims; a '#', which the reader takes for a comment wherever it
// stands on the line, is carried by a one-element list over two lines
// ('[' "... on the first, ..." ']' on the next), the one form it reads a '#' in.
std::string Encoded(const std::string& value) {
  const bool plain = !value.empty() && value.find_first_of(" \t,#") == std::string::npos && !IsBlank(value.front()) &&
                     !IsBlank(value.back()) && std::string("[\"'`").find(value.front()) == std::string::npos;
  if (plain) return value;
  char quote = '"';
  for (const char candidate : {'"', '\'', '`'}) {
    if (value.find(candidate) == std::string::npos) {
      quote = candidate;
      break;
    }
  }
  if (value.find('#') == std::string::npos) return quote + value + quote;
  const std::size_t cut = CutBeforeComment(value);
  return std::string("[") + quote + value.substr(0, cut) + "\n" + value.substr(cut) + quote + "]";
}

// The line end the text uses, for lines it gains.
std::string LineEndOf(const std::vector<Line>& lines) {
  for (const Line& line : lines) {
    if (!line.end.empty()) return line.end;
  }
  return "\n";
}

// Sets the value on the entry's one line, keeping everything around it.
void ReplaceValueInPlace(Line& line, const std::string& encoded) {
  const std::size_t equals = line.body.find('=');
  const std::size_t comment = std::min(line.body.find('#', equals + 1), line.body.size());
  std::size_t start = line.body.find_first_not_of(" \t", equals + 1);
  if (start == std::string::npos || start > comment) start = comment;
  std::size_t end = comment;
  while (end > start && IsBlank(line.body[end - 1])) --end;
  const std::string before = line.body.substr(0, start);
  const bool needsBlank = start == comment && comment < line.body.size();
  line.body = before + encoded + (needsBlank ? " " : "") + line.body.substr(end);
}

void Apply(std::vector<Line>& lines, const SettingsEdit& edit, const OptionNames& names) {
  std::vector<Entry> matches;
  for (const Entry& entry : Entries(lines, names)) {
    if (entry.key == edit.key) matches.push_back(entry);
  }
  if (edit.value.empty()) {
    for (auto entry = matches.rbegin(); entry != matches.rend(); ++entry) {
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(entry->first),
                  lines.begin() + static_cast<std::ptrdiff_t>(entry->last + 1));
    }
    return;
  }
  const std::string encoded = Encoded(edit.value);
  const std::string lineEnd = LineEndOf(lines);
  if (matches.empty()) {
    if (!lines.empty() && lines.back().end.empty()) lines.back().end = lineEnd;
    lines.push_back({edit.key + " = " + encoded, lineEnd});
    return;
  }
  // The reader takes a key's first line and passes over the others.
  const Entry& entry = matches.front();
  Line& first = lines[entry.first];
  const bool inPlace = entry.first == entry.last && entry.name == edit.key &&
                       first.body.find('=') != std::string::npos && encoded.find('\n') == std::string::npos;
  if (inPlace) {
    ReplaceValueInPlace(first, encoded);
    return;
  }
  const std::string indent = first.body.substr(0, first.body.find_first_not_of(" \t"));
  const std::string end = lines[entry.last].end;
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(entry.first + 1),
              lines.begin() + static_cast<std::ptrdiff_t>(entry.last + 1));
  lines[entry.first] = {indent + edit.key + " = " + encoded, end};
}

}  // namespace

std::string EditSettingsText(const std::string& text, const std::vector<SettingsEdit>& edits) {
  const OptionNames names;
  std::vector<Line> lines = SplitLines(text);
  for (const SettingsEdit& edit : edits) {
    Apply(lines, edit, names);
    lines = SplitLines(Joined(lines));  // a value carried over two lines is two lines again
  }
  return Joined(lines);
}

std::string KeyOnLine(const std::string& text, int line) {
  const OptionNames names;
  for (const Entry& entry : Entries(SplitLines(text), names)) {
    if (line >= 1 && entry.first <= static_cast<std::size_t>(line - 1) &&
        static_cast<std::size_t>(line - 1) <= entry.last) {
      return entry.key;
    }
  }
  return "";
}

}  // namespace zorvika
