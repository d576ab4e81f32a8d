// UserVideosFolder on Windows: the known folder for videos, which the user may
// have moved (to another drive, or into a synchronised folder).
#include <windows.h>
// After windows.h: shlobj.h needs its types, and initguid.h makes this file
// define FOLDERID_Videos instead of expecting it from a library.
#include <initguid.h>
#include <knownfolders.h>
#include <shlobj.h>

#include "batch/files/user_videos_folder.h"

namespace zorvika {

std::filesystem::path UserVideosFolder() {
  PWSTR path = nullptr;
  std::filesystem::path folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Videos, KF_FLAG_DEFAULT, nullptr, &path))) folder = path;
  CoTaskMemFree(path);  // to be freed whether the call succeeded or not
  return folder;
}

}  // namespace zorvika
