// ReplaceFileContents above its backends: the file's folder is created here,
// the rest is the platform's (replace_file_backend.h).
#include "app/settings/replace_file.h"

#include <system_error>

#include "app/settings/read_settings.h"
#include "app/settings/replace_file_backend.h"

namespace zorvika {
namespace {

// The system's words for `error`, without the line break some systems end them with.
std::string ErrorText(const std::error_code& error) {
  std::string message = error.message();
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) {
    message.pop_back();
  }
  return message.empty() ? "error " + std::to_string(error.value()) : message;
}

}  // namespace

std::string ReplaceFileContents(const std::filesystem::path& file, const std::string& bytes,
                                const std::function<void()>& afterTemporaryWritten) {
  const std::filesystem::path folder = file.parent_path();
  std::error_code error;
  if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
    std::filesystem::create_directories(folder, error);
    if (error) return Utf8OfPath(folder) + ": cannot create the folder: " + ErrorText(error);
  }
  return ReplaceFileInItsFolder(file, bytes, afterTemporaryWritten);
}

}  // namespace zorvika
