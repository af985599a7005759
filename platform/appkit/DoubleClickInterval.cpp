/*
 * Copies GTK's double-click time into an atomic at install and at each change; the getter and the
 * engine's provider read only that copy and do not touch GTK.
 */
#include "platform/appkit/DoubleClickInterval.h"

#include <gtk/gtk.h>

#include <atomic>

#include "pkg/macos/double_click.h"

namespace orvane::platform {

namespace {

std::atomic<int> g_milliseconds{400};

void readSetting(GtkSettings* settings) {
  int milliseconds = 400;
  g_object_get(settings, "gtk-double-click-time", &milliseconds, nullptr);
  g_milliseconds.store(milliseconds);
}

}  // namespace

void doubleClickIntervalInstall() {
  GtkSettings* settings = gtk_settings_get_default();
  // Without settings no provider is installed, and the getter stays at 0.4 seconds.
  if (settings == nullptr) return;
  // Needed once by hand, since the signal tells only of later changes.
  readSetting(settings);
  g_signal_connect(settings, "notify::gtk-double-click-time",
                   G_CALLBACK(+[](GtkSettings* changed, GParamSpec*, gpointer) { readSetting(changed); }), nullptr);
  plinket::macos::double_click_interval_provider_set(
      plinket::macos::DoubleClickIntervalProvider{[](void*) { return doubleClickIntervalSeconds(); }, nullptr});
}

double doubleClickIntervalSeconds() { return g_milliseconds.load() / 1000.0; }

}  // namespace orvane::platform
