// ProgramDirectory on Windows: the folder of the module GetModuleFileNameW names,
// asked again with a larger buffer until the whole path fits (long paths too);
// the system's program folders are the known folders of Program Files.
#include <windows.h>
// After windows.h: shlobj.h needs its types, and initguid.h makes this file
// define the FOLDERID values instead of expecting them from a library.
#include <initguid.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "batch/files/program_directory.h"

namespace zorvika {

std::filesystem::path ProgramDirectory() {
  // A path of the wide functions holds at most 32 767 units, so the last size
  // tried (33 280) always fits.
  for (std::size_t size = MAX_PATH; size <= 65536; size *= 2) {
    std::wstring buffer(size, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(size));
    if (length == 0) break;
    if (length < size) {  // otherwise the path was cut short
      buffer.resize(length);
      return std::filesystem::path(buffer).parent_path();
    }
  }
  std::error_code error;
  return std::filesystem::current_path(error);
}

namespace {

std::wstring KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::wstring folder;
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path))) folder = path;
  CoTaskMemFree(path);  // to be freed whether the call succeeded or not
  return folder;
}

// Whether `folder` is `root` or below it, letters compared without case as
// Windows compares names.
bool IsAtOrBelow(const std::wstring& folder, std::wstring root) {
  while (!root.empty() && (root.back() == L'\\' || root.back() == L'/')) root.pop_back();
  if (root.empty() || folder.size() < root.size()) return false;
  if (CompareStringOrdinal(folder.data(), static_cast<int>(root.size()), root.data(), static_cast<int>(root.size()),
                           TRUE) != CSTR_EQUAL) {
    return false;
  }
  return folder.size() == root.size() || folder[root.size()] == L'\\' || folder[root.size()] == L'/';
}

}  // namespace

bool IsSystemProgramFolder(const std::filesystem::path& folder) {
  const std::wstring normal = folder.lexically_normal().wstring();
  for (REFKNOWNFOLDERID id : {FOLDERID_ProgramFiles, FOLDERID_ProgramFilesX86}) {
    if (IsAtOrBelow(normal, KnownFolder(id))) return true;
  }
  return false;
}

}  // namespace zorvika
