// DefaultSettingsFile on Windows: the known folder of roaming application data
// (%APPDATA%), asked of the shell rather than of the environment.
#include <windows.h>
// After windows.h: shlobj.h needs its types, and initguid.h makes this file
// define FOLDERID_RoamingAppData instead of expecting it from a library.
#include <initguid.h>
#include <knownfolders.h>
#include <shlobj.h>

#include "app/settings/settings_file.h"

namespace zorvika {

std::filesystem::path DefaultSettingsFile() {
  PWSTR path = nullptr;
  std::filesystem::path folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &path))) folder = path;
  CoTaskMemFree(path);  // to be freed whether the call succeeded or not
  if (folder.empty()) return {};
  return folder / "Zorvika" / "zorvika.conf";
}

}  // namespace zorvika
