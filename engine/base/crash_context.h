// The crash context as the reporter sees it: copied on the crashing thread by
// the signal handler, and added to the event by the before-send hook.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/crash.h"
#include "engine/base/surface_size.h"
#include "pkg/sentry/sentry.h"

namespace plinket {

// A crash context by value, as the crash record keeps it. Invariant: `kind`
// is a CrashThreadKind and `size` meaningful only when `set`.
struct CrashContextSnapshot {
  uint8_t set = 0;
  uint8_t kind = 0;
  uint8_t has_size = 0;
  uint8_t reserved = 0;
  runtime::SurfaceSize size;
};

// The reporter's crash-context hook: copies the calling thread's context into
// `buffer`. Async-signal-safe.
size_t crash_context_capture(void* buffer, size_t capacity);

// Adds "thread-type" to the event's tags and "Dimensions" to its contexts for
// a thread whose context is set: the crashed thread's, recorded in the hint
// (sentry_crash_hint_t), or else the calling thread's. Never drops an event.
sentry_value_t crash_before_send(sentry_value_t event, void* hint, void* closure);

}  // namespace plinket
