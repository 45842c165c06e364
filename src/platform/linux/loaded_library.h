// Calls of a shared library loaded at run time, for the desktop services the game uses only where they are.
#pragma once

#include <dlfcn.h>

namespace platform {

// Points `call` at the library's function of that name; answers whether the library has it.
template <typename Call>
bool FindCall(void* library, const char* name, Call& call) {
  call = reinterpret_cast<Call>(dlsym(library, name));
  return call != nullptr;
}

}  // namespace platform
