/*
 * The Linux form of the huge-page hint: madvise with MADV_HUGEPAGE over the whole 4 KB pages
 * inside a buffer of at least 8 MB.
 */
#include <sys/mman.h>

#include <cstdint>

#include "core/memory_advice.h"

namespace zorvika {

void PreferHugePages(void* buffer, std::size_t size) {
  constexpr std::size_t kThreshold = std::size_t{8} << 20;
  constexpr std::uintptr_t kPage = 4096;
  if (size < kThreshold) return;
  const auto begin = reinterpret_cast<std::uintptr_t>(buffer);
  // Rounds the start up and the end down to 4096: begin 0x1001 with size 8 MB gives 0x2000 to
  // 0x801000.
  const std::uintptr_t alignedBegin = (begin + kPage - 1) & ~(kPage - 1);
  const std::uintptr_t alignedEnd = (begin + size) & ~(kPage - 1);
  if (alignedEnd > alignedBegin) {
    madvise(reinterpret_cast<void*>(alignedBegin), alignedEnd - alignedBegin, MADV_HUGEPAGE);
  }
}

}  // namespace zorvika
