#include "engine/runtime/app_warmup.h"

#include <pthread.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>

#include "engine/base/allocator.h"
#include "engine/base/signal_stack.h"
#include "engine/font/shared_grid_set.h"
#include "platform/coretext/font.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace plinket::runtime {

namespace {

// The background threads still running. A process that ends while one is
// still loading a library (the GPU driver's compiler) runs that library's
// destructors under the thread's feet, and one that ends while a program
// is still being ended leaves it behind, so a freed app waits for them.
struct Running {
  std::mutex lock;
  std::condition_variable ended;
  size_t count = 0;
};

Running& running() {
  static auto* state = new Running;  // never destroyed: a thread may still end while the process exits
  return *state;
}

struct WarmupStart {
  void* (*main)(void*);
  void* argument;
};

void* run_warmup(void* start) {
  const WarmupStart own = *static_cast<WarmupStart*>(start);
  c_allocator().destroy(static_cast<WarmupStart*>(start));
  void* result = own.main(own.argument);
  Running& state = running();
  {
    std::lock_guard guard(state.lock);
    --state.count;
  }
  state.ended.notify_all();
  return result;
}

}  // namespace

Result<void> app_spawn_background_thread(void* (*main)(void*), void* argument) {
  auto* start = c_allocator().create<WarmupStart>(WarmupStart{main, argument});
  if (start == nullptr) return fail(Error::SystemResources);
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) {
    c_allocator().destroy(start);
    return fail(Error::SystemResources);
  }
  int err = pthread_attr_setstacksize(&attr, kWarmupThreadStackSize);
  if (err == 0) err = pthread_attr_setguardsize(&attr, kWarmupThreadGuardSize);
  if (err == 0) err = pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  if (err != 0) {
    pthread_attr_destroy(&attr);
    c_allocator().destroy(start);
    return fail(Error::SystemResources);
  }
  Running& state = running();
  {
    std::lock_guard guard(state.lock);
    ++state.count;
  }
  pthread_t thread;
  err = pthread_create(&thread, &attr, run_warmup, start);
  pthread_attr_destroy(&attr);
  if (err != 0) {
    c_allocator().destroy(start);
    {
      std::lock_guard guard(state.lock);
      --state.count;
    }
    state.ended.notify_all();
  }
  if (err == EAGAIN) return fail(Error::SystemResources);
  if (err != 0) return fail(Error::Unexpected);
  return {};
}

void app_wait_for_background_threads() {
  Running& state = running();
  std::unique_lock guard(state.lock);
  state.ended.wait(guard, [&] { return state.count == 0; });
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
