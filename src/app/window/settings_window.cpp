#include "app/window/settings_window.h"

#include <string>
#include <vector>

#include "app/job_view/job_words.h"
#include "app/settings/settings_form.h"
#include "app/toolkit/toolkit.h"
#include "app/window/window_layouts.h"
#include "core/text_ops.h"
#include "extract/codepage.h"

namespace zorvika {

namespace {

// The text without its line end at the end, for a label.
Text WithoutLineEnd(Text text) {
  std::string bytes = text.bytes();
  while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r')) bytes.pop_back();
  return Text(bytes);
}

// The settings window's layout with `load` shown: each field's value, and the
// file's problem at the top.
WindowLayout LayoutShowing(const std::vector<SettingField>& fields, const SettingsFormLoad& load) {
  WindowLayout layout = SettingsWindowLayout(fields);
  for (ControlLayout& control : layout.controls) {
    if (control.name == kProblemLabel && load.problem) {
      const SettingsFileProblem& problem = *load.problem;
      control.caption = WithoutLineEnd(SettingsProblemMessage(problem.file, problem.line, problem.what));
    }
    for (const SettingField& field : fields) {
      if (control.name != FieldControlName(field.key)) continue;
      const auto value = load.values.find(field.key);
      const std::string shown = value == load.values.end() ? std::string() : value->second;
      if (control.kind == ControlKind::kCheckBox) {
        control.checked = shown == "true";
      } else {
        control.caption = Utf8ToGbkText(shown);
      }
    }
  }
  return layout;
}

// Every field's value as the window shows it now.
SettingValuesByKey ValuesShown(WindowControls& window, const std::vector<SettingField>& fields) {
  SettingValuesByKey values;
  for (const SettingField& field : fields) values[field.key] = GbkToUtf8(window.GetText(FieldControlName(field.key)));
  return values;
}

// A refused save as the window says it: the label of the field at fault, then
// the problem in the command line's words.
Text RefusalMessage(const std::vector<SettingField>& fields, const SettingsFormSave& save) {
  const Text problem = Utf8ToGbkText(save.problem);
  for (const SettingField& field : fields) {
    if (field.key == save.fieldKey) return Concat({field.label, Text(": "), problem});
  }
  return problem;
}

}  // namespace

void ShowSettingsWindow(const std::filesystem::path& settingsFile) {
  const std::vector<SettingField> fields = WindowSettingFields();
  const SettingsFormLoad load = LoadSettingsForm(settingsFile);
  WindowEvents events;
  events.clicked = [&](ToolkitWindow& window, const Text& button) {
    if (button == kCancelButton) {
      UnloadWindow(window);
      return;
    }
    if (button != kOkButton) return;
    const SettingsFormSave save = SaveSettingsForm(settingsFile, load.values, ValuesShown(window, fields));
    if (save.saved) {
      UnloadWindow(window);
      return;
    }
    window.SetText(kProblemLabel, RefusalMessage(fields, save));
    if (!save.fieldKey.empty()) FocusControl(window, FieldControlName(save.fieldKey));
  };
  LoadModalWindow(LayoutShowing(fields, load), std::move(events));
}

}  // namespace zorvika
