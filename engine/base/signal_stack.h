// The alternate signal stack every engine thread installs, so that crash
// capture can run on a thread that overflowed its own stack. The one in
// place before (a sanitizer's) comes back when the thread removes its own.
#pragma once

#include <signal.h>

#include <cstddef>

namespace plinket {

inline constexpr size_t kSignalStackSize = 256 << 10;

struct SignalStack {
  void* memory = nullptr;
  stack_t previous{};
};

// Without memory or when the system refuses, nothing is installed.
SignalStack signal_stack_install();
void signal_stack_remove(SignalStack stack);

}  // namespace plinket
