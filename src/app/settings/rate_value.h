// A rate in bytes a second as wget and curl write it: digits with an optional
// k, M or G (powers of 1024). A stand-in until the rate parser of the job's
// rate limit takes its place.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zorvika {

// The bytes a second `value` names, or nullopt when it is no rate.
// RateValue("500k") == 512000; RateValue("2M") == 2097152; RateValue("0") == 0;
// RateValue("2x") == nullopt.
std::optional<std::int64_t> RateValue(const std::string& value);

}  // namespace zorvika
