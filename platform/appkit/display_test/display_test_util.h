// Helpers of the tests that run on a display.
#pragma once

#include <gio/gio.h>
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

// Sets one of the accessibility bus's status properties ("IsEnabled",
// "ScreenReaderEnabled") as an assistive technology does, starting the
// session's bus launcher if it is not running.
inline bool displayTestSetAssistiveStatus(const char* property, bool value) {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) return false;
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
      g_variant_new("(ssv)", "org.a11y.Status", property, g_variant_new_boolean(value)), nullptr,
      G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, nullptr);
  g_object_unref(bus);
  if (reply == nullptr) return false;
  g_variant_unref(reply);
  return true;
}

}  // namespace orvane::platform
