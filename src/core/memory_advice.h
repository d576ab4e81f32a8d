// Hints to the operating system about how a large buffer will be used. A
// platform without such hints does nothing (memory_advice_linux.cpp, memory_advice_none.cpp).
#pragma once

#include <cstddef>

namespace zorvika {

// Asks for the buffer to be backed by huge pages where the system has them, so
// that filling a large body takes a few hundred page faults instead of tens of
// thousands. Buffers below a few MB are left alone.
void PreferHugePages(void* buffer, std::size_t size);

}  // namespace zorvika
