// Helpers of the tests that run on a display.
#pragma once

#include <glib.h>

#include <functional>

namespace orvane::platform {

// Runs the main context until `done`, or fails after thirty seconds: a web
// process starting on a loaded two-core machine can take several.
inline bool displayTestRunUntil(const std::function<bool()>& done) {
  const gint64 deadline = g_get_monotonic_time() + 30 * G_USEC_PER_SEC;
  while (!done()) {
    if (g_get_monotonic_time() > deadline) return false;
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(1000);
  }
  return true;
}

// Runs the main context for `milliseconds`.
inline void displayTestRunFor(int milliseconds) {
  const gint64 until = g_get_monotonic_time() + gint64(milliseconds) * 1000;
  displayTestRunUntil([until] { return g_get_monotonic_time() > until; });
}

}  // namespace orvane::platform
