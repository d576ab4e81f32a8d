// The settings the settings window shows, made from the option declarations
// (setting_declarations.h), and the settings file read into them and saved
// from them in place.
#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/settings/read_settings.h"  // SettingsFileProblem
#include "core/text.h"

namespace zorvika {

enum class SettingFieldKind { kCheckBox, kNumber, kText, kFolder, kFile };

// One field of the settings window: a key of the settings file.
struct SettingField {
  std::string key;  // the settings file's key, the long option without "--": "parallel"
  Text label;       // code page 936: the field's label, and so its accessible name: "同时下载的视频数"
  std::string help; // the option's --help text, word for word (UTF-8)
  SettingFieldKind kind = SettingFieldKind::kText;
  int minimum = 0;  // kNumber only: the declared range
  int maximum = 0;
};

// The fields, in the order the window shows them: output, parallel, skip-existing,
// download-archive, break-on-existing, proxy, limit-rate, wait, report.
// Label, kind and range come from the one declaration of each option.
std::vector<SettingField> WindowSettingFields();

// A field's value as the window edits it: "true"/"false" for a check box,
// the digits for a number, the text otherwise ("" = not set).
using SettingValuesByKey = std::map<std::string, std::string>;

struct SettingsFormLoad {
  SettingValuesByKey values;  // every field: the file's value where it could be read, else the window job's default
  // What is wrong with the file as it is (file, line, what), as the job says it; none when it reads well or is missing.
  std::optional<SettingsFileProblem> problem;
};
SettingsFormLoad LoadSettingsForm(const std::filesystem::path& file);

struct SettingsFormSave {
  bool saved = false;
  std::string fieldKey;  // the field at fault, when one is ("" otherwise)
  std::string problem;   // UTF-8, in the command line's words: "--parallel: Value 20 not in range 1 to 16"
};
// Saves `edited` over what `loaded` held: only the keys whose value changed are written (in place where the
// key stands, else appended); every other byte of the file stays. The new text is checked by the declarations
// first; any problem: nothing is written. Written by a temporary file beside it, flushed, renamed over it;
// a new file (and its folders) is created readable by its owner only; a rewritten one keeps its mode.
// A symbolic link to the file stays a link: the file it points to is rewritten.
SettingsFormSave SaveSettingsForm(const std::filesystem::path& file, const SettingValuesByKey& loaded,
                                  const SettingValuesByKey& edited);

// SaveSettingsForm, running `afterTemporaryWritten` once the new text is in the
// flushed temporary file, before it replaces the file (tests stop there).
SettingsFormSave SaveSettingsForm(const std::filesystem::path& file, const SettingValuesByKey& loaded,
                                  const SettingValuesByKey& edited, const std::function<void()>& afterTemporaryWritten);

}  // namespace zorvika
