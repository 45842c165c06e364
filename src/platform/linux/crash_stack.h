// A stack of its own for the crash clean-up on the calling thread, so that a thread whose stack ran out
// still removes the run's files before it ends the program.
#pragma once

namespace platform {

// Made at the start of a thread that runs deep or foreign code (a library's start-up can recurse until
// its stack is gone when memory runs out), and kept for the thread's life. Without memory for it the
// thread runs as before.
class CrashStack {
 public:
  CrashStack();
  ~CrashStack();
  CrashStack(const CrashStack&) = delete;
  CrashStack& operator=(const CrashStack&) = delete;

 private:
  void* stack_ = nullptr;
};

}  // namespace platform
