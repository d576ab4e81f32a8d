// A program for the tests of commands run after a saved video: it appends to
// a record file the arguments it was given, byte for byte (UTF-8 on Windows,
// from the UTF-16 command line), and, when asked, what an index file held at
// that moment; then it ends with the exit status it was told.
//   zorvika-argv-recorder RECORD [--exit N] [--index FILE] [ARG...]
// The record of one run: "run\n", then "arg <bytes>\n<the bytes>\n" for each
// ARG, then "index <bytes>\n<the file's bytes>\n" when --index was given.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

namespace {

#ifdef _WIN32
std::string Utf8Of(const wchar_t* wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), size, nullptr, nullptr);
  utf8.resize(utf8.size() - 1);  // the terminating zero
  return utf8;
}

std::wstring WideOf(const std::string& utf8) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 1), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide.data(), size);
  wide.resize(wide.size() - 1);
  return wide;
}

std::FILE* Open(const std::string& utf8, const char* mode) {
  return _wfopen(WideOf(utf8).c_str(), WideOf(mode).c_str());
}

// The arguments as the program's start-up code of Windows reads its command line.
std::vector<std::string> Arguments(int, char**) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8Of(wide[i]));
  LocalFree(wide);
  return arguments;
}
#else
std::FILE* Open(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

std::vector<std::string> Arguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }
#endif

std::string ReadWhole(const std::string& path) {
  std::string bytes;
  std::FILE* file = Open(path, "rb");
  if (file == nullptr) return bytes;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
  std::fclose(file);
  return bytes;
}

std::string Entry(const char* kind, const std::string& bytes) {
  return std::string(kind) + " " + std::to_string(bytes.size()) + "\n" + bytes + "\n";
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments = Arguments(argc, argv);
  if (arguments.size() < 2) return 125;
  int exitStatus = 0;
  std::string index;
  bool readIndex = false;
  std::size_t next = 2;
  for (; next + 1 < arguments.size(); next += 2) {
    if (arguments[next] == "--exit") {
      exitStatus = std::atoi(arguments[next + 1].c_str());
    } else if (arguments[next] == "--index") {
      index = ReadWhole(arguments[next + 1]);
      readIndex = true;
    } else {
      break;
    }
  }
  std::string record = "run\n";
  for (; next < arguments.size(); ++next) record += Entry("arg", arguments[next]);
  if (readIndex) record += Entry("index", index);
  std::FILE* out = Open(arguments[1], "ab");
  if (out == nullptr) return 126;
  const bool written = std::fwrite(record.data(), 1, record.size(), out) == record.size();
  if (std::fclose(out) != 0 || !written) return 126;
  return exitStatus;
}
