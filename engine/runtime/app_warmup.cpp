#include "engine/runtime/app_warmup.h"

#include <pthread.h>

#include <cerrno>

#include "engine/base/signal_stack.h"
#include "engine/font/shared_grid_set.h"
#include "platform/coretext/font.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace plinket::runtime {

Result<void> app_spawn_warmup_thread(void* (*main)(void*)) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return fail(Error::SystemResources);
  int err = pthread_attr_setstacksize(&attr, kWarmupThreadStackSize);
  if (err == 0) err = pthread_attr_setguardsize(&attr, kWarmupThreadGuardSize);
  if (err == 0) err = pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  if (err != 0) {
    pthread_attr_destroy(&attr);
    return fail(Error::SystemResources);
  }
  pthread_t thread;
  err = pthread_create(&thread, &attr, main, nullptr);
  pthread_attr_destroy(&attr);
  if (err == EAGAIN) return fail(Error::SystemResources);
  if (err != 0) return fail(Error::Unexpected);
  return {};
}

// Making the emoji font once has the font library load its large data
// before the first surface needs it.
// The thread is detached: a process may exit while it is inside the font
// library, and what the library holds at that moment is not a leak.
void* font_warmup_thread_main(void*) {
  SignalStack stack = signal_stack_install();
#if defined(__SANITIZE_ADDRESS__)
  __lsan_disable();
#endif
  if (orvane::coretext::Font* font = orvane::coretext::font_create_with_name(font::kEmojiFamily, 12.0)) {
    orvane::coretext::font_release(font);
  }
#if defined(__SANITIZE_ADDRESS__)
  __lsan_enable();
#endif
  signal_stack_remove(stack);
  return nullptr;
}

}  // namespace plinket::runtime
