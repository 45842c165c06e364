// glibc's heap gives freed memory back to the system: large blocks mapped on their own, the rest trimmed.
#include "platform/freed_memory.h"

#include <malloc.h>

namespace platform {

void ReturnLargeBlocksWhenFreed() {
  // By default glibc raises this threshold to the size of each large block freed, so that after the
  // first decoded picture every later one came from the heap and stayed there once freed. A fixed
  // threshold keeps each block of 256 KB or more a mapping of its own, unmapped when freed.
  constexpr int kOwnMappingFrom = 256 * 1024;
  mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom);
}

void ReturnFreedMemory() { malloc_trim(0); }

}  // namespace platform
