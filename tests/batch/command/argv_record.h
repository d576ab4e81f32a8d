// Reading what zorvika-argv-recorder (argv_recorder.cpp) wrote, and where the
// tests find that program: beside the test program that runs it.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "batch/files/program_directory.h"

namespace zorvika::commandtest {

// One run of the recorder: its arguments after its own options, and the
// index file's bytes when it was asked to read one.
struct RecordedRun {
  std::vector<std::string> arguments;
  std::optional<std::string> index;
};

// The recorder's path, as the program argument of a command.
inline std::string ArgvRecorderProgram() {
#ifdef _WIN32
  const char* name = "zorvika-argv-recorder.exe";
#else
  const char* name = "zorvika-argv-recorder";
#endif
  const std::u8string path = (ProgramDirectory() / name).u8string();
  return std::string(path.begin(), path.end());
}

// The runs of the record file `file`, in the order they were written; empty
// when there is none. A record it cannot read ends the list there.
inline std::vector<RecordedRun> ReadRecord(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<RecordedRun> runs;
  std::size_t at = 0;
  // Reads "<kind> <n>\n<n bytes>\n" at `at` into `value`.
  const auto entry = [&](const std::string& kind, std::string& value) {
    const std::string head = kind + " ";
    if (bytes.compare(at, head.size(), head) != 0) return false;
    const std::size_t end = bytes.find('\n', at);
    if (end == std::string::npos) return false;
    const std::size_t size = std::stoul(bytes.substr(at + head.size(), end - at - head.size()));
    if (end + 1 + size + 1 > bytes.size()) return false;
    value = bytes.substr(end + 1, size);
    at = end + 1 + size + 1;
    return true;
  };
  while (bytes.compare(at, 4, "run\n") == 0) {
    at += 4;
    RecordedRun run;
    for (std::string argument; entry("arg", argument);) run.arguments.push_back(argument);
    if (std::string index; entry("index", index)) run.index = index;
    runs.push_back(run);
  }
  return runs;
}

}  // namespace zorvika::commandtest
