/*
 * Gives the calling thread a mapped alternate signal stack and puts the former one back;
 * sigaltstack acts per thread, so both calls belong on the same one.
 */
#include "engine/base/signal_stack.h"

#include <sys/mman.h>

namespace plinket {

SignalStack signal_stack_install() {
  SignalStack result;
  void* memory = mmap(nullptr, kSignalStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return result;
  stack_t stack{};
  stack.ss_sp = memory;
  stack.ss_size = kSignalStackSize;
  if (sigaltstack(&stack, &result.previous) != 0) {
    munmap(memory, kSignalStackSize);
    return result;
  }
  result.memory = memory;
  return result;
}

void signal_stack_remove(SignalStack stack) {
  if (stack.memory == nullptr) return;
  if ((stack.previous.ss_flags & SS_DISABLE) != 0) {
    stack_t disable{};
    disable.ss_flags = SS_DISABLE;
    sigaltstack(&disable, nullptr);
  } else {
    sigaltstack(&stack.previous, nullptr);
  }
  // Unmapped last: until sigaltstack has switched, a signal could still be delivered on this
  // memory.
  munmap(stack.memory, kSignalStackSize);
}

}  // namespace plinket
