// The arguments on POSIX: the bytes of argv, unchanged.
#include "app/cli/program_arguments.h"

namespace zorvika {

std::vector<std::string> Utf8Arguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

std::filesystem::path PathFromArgument(const std::string& argument) { return std::filesystem::path(argument); }

}  // namespace zorvika
