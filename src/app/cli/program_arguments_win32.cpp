// The arguments on Windows: argv holds them in the ANSI code page, which cannot
// hold every name; the wide command line holds them whole.
#include <windows.h>
// windows.h first: shellapi.h builds on it.
#include <shellapi.h>

#include "app/cli/program_arguments.h"
#include "batch/files/video_file_name.h"

namespace zorvika {
namespace {

std::string Utf8(const wchar_t* wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return std::string();
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), size, nullptr, nullptr);
  utf8.pop_back();  // the terminating zero
  return utf8;
}

}  // namespace

std::vector<std::string> Utf8Arguments(int, char**) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  if (wide == nullptr) return arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8(wide[i]));
  LocalFree(wide);
  return arguments;
}

std::filesystem::path PathFromArgument(const std::string& argument) { return PathFromUtf8(argument); }

}  // namespace zorvika
