// Whether the process can still have a given amount of memory, asked before work is handed to a library
// that crashes when one of its allocations fails.
#pragma once

#include <cstddef>
#include <optional>

namespace platform {

// Whether `bytes` more memory can be had now, within the limits that make an allocation fail rather
// than wait: the address-space and data limits (ulimit -v, ulimit -d) and, where the system promises no
// more than it has (strict overcommit), what it can still promise. A trial mapping of that size, given
// back at once: nothing is kept and no page is touched.
bool MemoryToSpare(std::size_t bytes);

// The largest amount MemoryToSpare grants, to the nearest megabyte, for the diagnostic log; nothing
// when it grants `ceiling` or more.
std::optional<std::size_t> MemoryLeft(std::size_t ceiling);

}  // namespace platform
