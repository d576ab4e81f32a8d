// ProgramDirectory on Windows: the folder of the module GetModuleFileNameW names,
// asked again with a larger buffer until the whole path fits (long paths too).
#include <windows.h>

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

}  // namespace zorvika
