#include "platform/iokit/PowerSource.h"

#include <gio/gio.h>

#include "platform/dispatch/ObserverList.h"

namespace orvane::platform {

namespace {

ObserverList& observers() {
  static ObserverList list;
  return list;
}

void announce() { observers().announce(); }

// Made once and kept for the process, as the design's registrations are.
struct Services {
  GPowerProfileMonitor* profiles = nullptr;
  GDBusProxy* upower = nullptr;
};

void upowerReady(GObject*, GAsyncResult* result, gpointer data) {
  auto* services = static_cast<Services*>(data);
  GError* error = nullptr;
  services->upower = g_dbus_proxy_new_for_bus_finish(result, &error);
  if (services->upower == nullptr) {
    g_clear_error(&error);
    return;
  }
  // The daemon starting or stopping, or a property changing, may change
  // the answer.
  const auto changed = +[](GObject*, GParamSpec*, gpointer) { announce(); };
  g_signal_connect(services->upower, "notify::g-name-owner", G_CALLBACK(changed), nullptr);
  g_signal_connect(services->upower, "g-properties-changed",
                   G_CALLBACK(+[](GDBusProxy*, GVariant*, GStrv, gpointer) { announce(); }), nullptr);
  announce();
}

Services& services() {
  static Services* shared = [] {
    auto* made = new Services();
    made->profiles = g_power_profile_monitor_dup_default();
    if (made->profiles != nullptr) {
      g_signal_connect(made->profiles, "notify::power-saver-enabled",
                       G_CALLBACK(+[](GObject*, GParamSpec*, gpointer) { announce(); }), nullptr);
    }
    // Asked without waiting: a missing system bus must not hold up the
    // main thread.
    g_dbus_proxy_new_for_bus(G_BUS_TYPE_SYSTEM, G_DBUS_PROXY_FLAGS_DO_NOT_AUTO_START, nullptr,
                             "org.freedesktop.UPower", "/org/freedesktop/UPower", "org.freedesktop.UPower", nullptr,
                             upowerReady, made);
    return made;
  }();
  return *shared;
}

}  // namespace

bool PowerSource::lowPowerMode() {
  GPowerProfileMonitor* profiles = services().profiles;
  return profiles != nullptr && g_power_profile_monitor_get_power_saver_enabled(profiles);
}

std::optional<bool> PowerSource::onBattery() {
  GDBusProxy* upower = services().upower;
  if (upower == nullptr) return std::nullopt;
  GVariant* value = g_dbus_proxy_get_cached_property(upower, "OnBattery");
  if (value == nullptr) return std::nullopt;
  std::optional<bool> out;
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN)) out = g_variant_get_boolean(value) != FALSE;
  g_variant_unref(value);
  return out;
}

std::shared_ptr<void> PowerSource::observe(std::function<void()> observer) {
  services();
  return observers().add(std::move(observer));
}

}  // namespace orvane::platform
