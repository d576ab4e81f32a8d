// A rate in bytes a second as wget's and curl's --limit-rate read it: a number
// of bytes, or kilobytes with "k" (1024 bytes) or megabytes with "m" (1024 * 1024),
// in either letter case. The command line and the settings file both read it here.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zorvika {

// The rate `text` names, in bytes a second: digits with an optional fraction
// ("1.5m"; what the fraction leaves below a whole byte is dropped) and an
// optional k/K or m/M. None for 0 (also "0.0001k", which leaves no byte), a
// sign, spaces, any other suffix, an empty text, or more than 2^63 - 1 bytes.
// ParseByteRate("500k") == 512000; ParseByteRate("2M") == 2097152; ParseByteRate("0") is none.
std::optional<std::int64_t> ParseByteRate(std::string_view text);

}  // namespace zorvika
