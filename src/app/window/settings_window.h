// The settings window: the settings file's values in fields made from the
// option declarations (settings_form.h); 确定 saves the edited values in place
// and closes, 取消 and Esc close and leave the file as it is.
#pragma once

#include <filesystem>

namespace zorvika {

// Shows the settings of `settingsFile` modally and returns once the window has
// closed. A file that is bad as it stands: its problem (file, line, what) is
// shown at the top, with the values that could be read. 确定 saves only when
// every value passes the declarations' checks; otherwise the window stays,
// shows "<label>: <problem>" and puts the focus on the field at fault, and the
// file is not touched.
void ShowSettingsWindow(const std::filesystem::path& settingsFile);

}  // namespace zorvika
