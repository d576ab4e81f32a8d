// The pause between requests as --wait and the settings file's `wait` give it:
// SECONDS or MIN-MAX, each a number of seconds with an optional fraction. The
// command line and the settings file both read it here.
#pragma once

#include <optional>
#include <string_view>

#include "batch/job/job_context.h"

namespace zorvika {

// The longest pause between two requests that may be asked for, in seconds.
inline constexpr int kLongestRequestWaitSeconds = 3600;

// The spacing `text` names: "SECONDS" (least and most the same) or "MIN-MAX"
// (MIN not above MAX), each digits with an optional fraction ("0.25"; digits
// beyond the sixth after the point are dropped). "0" is no pause. None for a
// sign, spaces, an exponent, a point without digits on both sides, any
// suffix, an empty text, or more than kLongestRequestWaitSeconds.
// ParseRequestWait("0.5") == {500 ms, 500 ms}; ParseRequestWait("1-2.5") == {1 s, 2.5 s};
// ParseRequestWait("2-1") is none.
std::optional<RequestSpacing> ParseRequestWait(std::string_view text);

}  // namespace zorvika
