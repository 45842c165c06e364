// The trial mapping that tells whether memory can still be had.
#include "platform/linux/memory_headroom.h"

#include <sys/mman.h>

namespace platform {

bool MemoryToSpare(std::size_t bytes) {
  // Private and writable, as the heap's own mappings are: they count against the limits and the
  // system's promise exactly as what the library would allocate.
  void* trial = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (trial == MAP_FAILED) return false;
  ::munmap(trial, bytes);
  return true;
}

std::optional<std::size_t> MemoryLeft(std::size_t ceiling) {
  constexpr std::size_t kMegabyte = 1 << 20;
  if (MemoryToSpare(ceiling)) return std::nullopt;
  std::size_t granted = 0, refused = ceiling;
  while (refused - granted > kMegabyte) {
    const std::size_t middle = granted + (refused - granted) / 2;
    (MemoryToSpare(middle) ? granted : refused) = middle;
  }
  return granted;
}

}  // namespace platform
