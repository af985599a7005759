// A thread's alternate signal stack (256 KiB), so that crash capture can run
// on a thread that overflowed its own stack. The one in place before (a
// sanitizer's) comes back when the thread removes it.
#pragma once

#include <signal.h>

#include <cstddef>

namespace plinket {

inline constexpr size_t kSignalStackSize = 256 << 10;

// `memory` is null when none could be installed.
struct SignalStack {
  void* memory = nullptr;
  stack_t previous{};
};

SignalStack signal_stack_install();
void signal_stack_remove(SignalStack stack);

}  // namespace plinket
