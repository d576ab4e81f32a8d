/*
 * Does nothing, for platforms that have no huge-page hint.
 */
#include "core/memory_advice.h"

namespace zorvika {

void PreferHugePages(void*, std::size_t) {}

}  // namespace zorvika
