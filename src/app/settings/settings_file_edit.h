// Edits the text of a settings file in place: a key's value is replaced where
// the key stands, appended when it is missing, or its lines removed, and every
// other byte (comments, blank lines, order, spacing, other keys) stays.
#pragma once

#include <string>
#include <vector>

namespace zorvika {

// One change: `key` (a long option without "--") set to `value` as the option
// reads it; an empty value removes the key, so that its default holds.
struct SettingsEdit {
  std::string key;
  std::string value;
};

// `text` with each edit made in turn. A key that stands on several lines
// changes where the settings reader takes it from (its first line); one that
// is missing is appended as "key = value" on a line of its own. A value that
// the reader would take apart (blanks, ',', '#', a leading quote or '[') is
// quoted so that it reads back as it is.
// EditSettingsText("# mine\nparallel = 2  # two\n", {{"parallel", "4"}})
//   == "# mine\nparallel = 4  # two\n".
std::string EditSettingsText(const std::string& text, const std::vector<SettingsEdit>& edits);

// The key that line `line` (from 1) of `text` sets, as its option's long name
// ("no-skip-existing = true" sets "skip-existing"); "" when the line sets none
// the declarations know.
std::string KeyOnLine(const std::string& text, int line);

}  // namespace zorvika
