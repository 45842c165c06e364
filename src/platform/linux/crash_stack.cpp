// The crash clean-up's own stack for a thread: mapped apart from the thread's stack, and given back
// when the thread is done with it.
#include "platform/linux/crash_stack.h"

#include <signal.h>
#include <sys/mman.h>

#include <cstddef>

namespace platform {
namespace {

// The clean-up makes a few system calls with names on its stack; 64 KB is far more than it needs.
constexpr std::size_t kStackBytes = 64 * 1024;

}  // namespace

CrashStack::CrashStack() {
  void* stack = mmap(nullptr, kStackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (stack == MAP_FAILED) return;
  stack_t alternate{};
  alternate.ss_sp = stack;
  alternate.ss_size = kStackBytes;
  if (sigaltstack(&alternate, nullptr) != 0) {
    munmap(stack, kStackBytes);
    return;
  }
  stack_ = stack;
}

CrashStack::~CrashStack() {
  if (!stack_) return;
  stack_t off{};
  off.ss_flags = SS_DISABLE;
  sigaltstack(&off, nullptr);
  munmap(stack_, kStackBytes);
}

}  // namespace platform
