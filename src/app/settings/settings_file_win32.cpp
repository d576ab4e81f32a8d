// DefaultSettingsFile and DefaultWindowStateFile on Windows: the known folders
// of roaming and of local application data (%APPDATA%, %LOCALAPPDATA%), asked
// of the shell rather than of the environment.
#include <windows.h>
// After windows.h: shlobj.h needs its types, and initguid.h makes this file
// define the FOLDERIDs instead of expecting them from a library.
#include <initguid.h>
#include <knownfolders.h>
#include <shlobj.h>

#include "app/settings/settings_file.h"

namespace zorvika {
namespace {

// The known folder `id`; empty when the shell does not know it.
std::filesystem::path KnownFolder(const KNOWNFOLDERID& id) {
  PWSTR path = nullptr;
  std::filesystem::path folder;
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path))) folder = path;
  CoTaskMemFree(path);  // to be freed whether the call succeeded or not
  return folder;
}

}  // namespace

std::filesystem::path DefaultSettingsFile() {
  const std::filesystem::path folder = KnownFolder(FOLDERID_RoamingAppData);
  return folder.empty() ? folder : folder / "Zorvika" / "zorvika.conf";
}

std::filesystem::path DefaultWindowStateFile() {
  const std::filesystem::path folder = KnownFolder(FOLDERID_LocalAppData);
  return folder.empty() ? folder : folder / "Zorvika" / "window-state";
}

}  // namespace zorvika
