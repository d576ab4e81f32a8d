// The settings window's fields and their values: each field is read off its
// option's declaration (help, on/off, type name, range), the file is read with
// the window job's reader, and a save edits the file's text in place
// (settings_file_edit.h), checks the whole new text with that same reader and
// only then replaces the file (replace_file.h).
#include "app/settings/settings_form.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <system_error>

#include "app/settings/replace_file.h"
#include "app/settings/setting_declarations.h"
#include "app/settings/settings_file_edit.h"

namespace zorvika {
namespace {

// The options as the window's job declares them.
struct Declarations {
  Declarations() { DeclareSettings(app, values, SettingsUse::kWindow); }
  CLI::Option& Option(const std::string& key) { return *app.get_option("--" + key); }
  CLI::App app;
  SettingValues values;
};

bool IsOnOff(const CLI::Option& option) { return option.get_expected_min() == 0; }

// The declared range of a number, from its range check ("INT in [1 - 16]").
std::optional<std::pair<int, int>> DeclaredRange(CLI::Option& option) {
  static const std::regex range(R"(in \[(-?\d+) - (-?\d+)\])");
  for (int index = 0;; ++index) {
    const CLI::Validator* check = nullptr;
    try {
      check = option.get_validator(index);
    } catch (const CLI::OptionNotFound&) {
      return std::nullopt;
    }
    std::smatch match;
    const std::string description = check->get_description();
    if (std::regex_search(description, match, range)) return std::pair{std::stoi(match[1]), std::stoi(match[2])};
  }
}

SettingFieldKind KindOf(CLI::Option& option) {
  if (IsOnOff(option)) return SettingFieldKind::kCheckBox;
  if (DeclaredRange(option)) return SettingFieldKind::kNumber;
  const std::string typeName = option.get_type_name();
  const std::string shown = typeName.substr(0, typeName.find(':'));
  if (shown == "DIR") return SettingFieldKind::kFolder;
  if (shown == "FILE") return SettingFieldKind::kFile;
  return SettingFieldKind::kText;
}

// The value the window's job takes when the file does not set the option.
std::string DefaultOf(CLI::Option& option) {
  const std::string declared = option.capture_default_str()->get_default_str();
  if (!IsOnOff(option)) return declared;
  return declared == "true" || declared == "1" ? "true" : "false";
}

SettingValuesByKey Defaults() {
  Declarations declarations;
  SettingValuesByKey values;
  for (const WindowSetting& setting : WindowSettings()) {
    values[setting.name] = DefaultOf(declarations.Option(setting.name));
  }
  return values;
}

bool IsWindowField(const std::string& key) {
  for (const WindowSetting& setting : WindowSettings()) {
    if (key == setting.name) return true;
  }
  return false;
}

// The bytes of `file` as they are, or what kept them from being read.
struct FileBytes {
  bool exists = false;
  std::string bytes;
  std::string problem;
};

FileBytes ReadBytes(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return {};
  std::ifstream in(file, std::ios::binary);
  if (!in) return {true, "", Utf8OfPath(file) + ": cannot be read: " + std::strerror(errno)};
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return {true, "", Utf8OfPath(file) + ": cannot be read"};
  return {true, bytes, ""};
}

// The option a problem of the settings text is about: the key of the line at
// fault, or the option a rule's message starts with ("--break-on-existing needs ...").
std::string KeyAtFault(const std::string& text, const SettingsFileProblem& problem) {
  if (problem.line > 0) return KeyOnLine(text, problem.line);
  if (!problem.what.starts_with("--")) return "";
  return problem.what.substr(2, problem.what.find_first_of(": ") - 2);
}

SettingsFormSave Refused(const std::string& key, const std::string& problem) {
  return SettingsFormSave{.saved = false, .fieldKey = IsWindowField(key) ? key : "", .problem = problem};
}

}  // namespace

std::vector<SettingField> WindowSettingFields() {
  Declarations declarations;
  std::vector<SettingField> fields;
  for (const WindowSetting& setting : WindowSettings()) {
    CLI::Option& option = declarations.Option(setting.name);
    SettingField field{.key = setting.name, .label = Text(setting.label), .help = option.get_description()};
    field.kind = KindOf(option);
    if (const auto range = DeclaredRange(option); range && field.kind == SettingFieldKind::kNumber) {
      field.minimum = range->first;
      field.maximum = range->second;
    }
    fields.push_back(field);
  }
  return fields;
}

SettingsFormLoad LoadSettingsForm(const std::filesystem::path& file) {
  SettingsFormLoad load{.values = Defaults(), .problem = std::nullopt};
  const FileBytes bytes = ReadBytes(file);
  if (!bytes.exists) return load;
  const SettingsRead read =
      ReadSettings({kWindowProgram.name, "--config", Utf8OfPath(file)}, SettingsUse::kWindow, {});
  load.problem = read.fileProblem;
  for (const auto& [key, value] : ReadableSettingValues(bytes.bytes, SettingsUse::kWindow)) {
    if (load.values.contains(key)) load.values[key] = value;
  }
  return load;
}

SettingsFormSave SaveSettingsForm(const std::filesystem::path& file, const SettingValuesByKey& loaded,
                                  const SettingValuesByKey& edited) {
  return SaveSettingsForm(file, loaded, edited, nullptr);
}

SettingsFormSave SaveSettingsForm(const std::filesystem::path& file, const SettingValuesByKey& loaded,
                                  const SettingValuesByKey& edited,
                                  const std::function<void()>& afterTemporaryWritten) {
  // A link to the settings file stays a link: the file it leads to is rewritten.
  std::error_code error;
  std::filesystem::path target = std::filesystem::weakly_canonical(file, error);
  if (error) target = file;

  const FileBytes old = ReadBytes(target);
  if (!old.problem.empty()) return Refused("", old.problem);
  std::vector<SettingsEdit> edits;
  for (const auto& [key, value] : edited) {
    const auto before = loaded.find(key);
    if (before != loaded.end() && before->second == value) continue;
    // The file holds one setting a line.
    if (value.find_first_of("\r\n") != std::string::npos) {
      return Refused(key, "--" + key + ": a line break cannot stand in a value of the settings file");
    }
    edits.push_back({key, value});
  }
  const std::string text = EditSettingsText(old.bytes, edits);

  const SettingsRead read = ReadSettingsText(target, text, SettingsUse::kWindow);
  if (read.fileProblem) {
    const SettingsFileProblem& problem = *read.fileProblem;
    const std::string key = KeyAtFault(text, problem);
    if (IsWindowField(key)) return Refused(key, problem.what);
    return Refused("", Utf8OfPath(problem.file) + (problem.line > 0 ? ":" + std::to_string(problem.line) : "") +
                           ": " + problem.what);
  }
  if (!read.settings) return Refused("", read.errors);
  // Each value must read back as it was typed; one the file cannot hold is refused.
  const std::map<std::string, std::string> readBack = ReadableSettingValues(text, SettingsUse::kWindow);
  for (const SettingsEdit& edit : edits) {
    const auto value = readBack.find(edit.key);
    if ((value == readBack.end() ? "" : value->second) != edit.value) {
      return Refused(edit.key, "--" + edit.key + ": '" + edit.value + "' cannot be written in the settings file");
    }
  }

  if (old.exists && text == old.bytes) return SettingsFormSave{.saved = true, .fieldKey = "", .problem = ""};
  const std::string failure = ReplaceFileContents(target, text, afterTemporaryWritten);
  if (!failure.empty()) return Refused("", failure);
  return SettingsFormSave{.saved = true, .fieldKey = "", .problem = ""};
}

}  // namespace zorvika
