// The command line that CreateProcessW takes: one string in which each
// argument is quoted so that the program's start-up code (CommandLineToArgvW
// and the C runtime, which follow the same rules) gives back exactly that
// argument. A pure rule, on every platform, so that it is tested everywhere.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zorvika {

// `argument` as one word of a Windows command line: as it is when it is not
// empty and holds no space, tab, line end, vertical tab or double quote;
// otherwise within double quotes, where every " is preceded by a backslash,
// backslashes just before a " are doubled (and one more added for that "), and
// backslashes just before the closing quote are doubled. Other backslashes
// stay single. The bytes (UTF-8) are otherwise kept, %, &, ^ and all.
// QuoteWindowsArgument("a b") == "\"a b\""; QuoteWindowsArgument("say \"hi\"") == "\"say \\\"hi\\\"\"";
// QuoteWindowsArgument("C:\\dir\\") == "C:\\dir\\"; QuoteWindowsArgument("C:\\my dir\\") == "\"C:\\my dir\\\\\"".
std::string QuoteWindowsArgument(std::string_view argument);

// The arguments quoted one by one and joined by single spaces.
// WindowsCommandLine({"prog.exe", "a b", ""}) == "prog.exe \"a b\" \"\"".
std::string WindowsCommandLine(const std::vector<std::string>& arguments);

}  // namespace zorvika
