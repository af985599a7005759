#include "platform/iokit/PowerSource.h"

#include <gio/gio.h>

#include <algorithm>
#include <string>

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
  GDBusProxy* daemon = nullptr;  // power-profiles-daemon's own object
  GDBusProxy* upower = nullptr;
  GDBusProxy* battery = nullptr;  // UPower's device that sums up the system's batteries
};

// Keeps the proxy in `slot` once made, and announces what may change the
// answers: the daemon starting or stopping, or a property changing.
void proxyReady(GAsyncResult* result, GDBusProxy*& slot) {
  GError* error = nullptr;
  slot = g_dbus_proxy_new_for_bus_finish(result, &error);
  if (slot == nullptr) {
    g_clear_error(&error);
    return;
  }
  const auto changed = +[](GObject*, GParamSpec*, gpointer) { announce(); };
  g_signal_connect(slot, "notify::g-name-owner", G_CALLBACK(changed), nullptr);
  g_signal_connect(slot, "g-properties-changed",
                   G_CALLBACK(+[](GDBusProxy*, GVariant*, GStrv, gpointer) { announce(); }), nullptr);
  announce();
}

// The proxy of a service on the system bus, asked without waiting: a
// missing system bus must not hold up the main thread.
void watch(const char* name, const char* path, const char* interface, GAsyncReadyCallback ready, Services* services) {
  g_dbus_proxy_new_for_bus(G_BUS_TYPE_SYSTEM, G_DBUS_PROXY_FLAGS_DO_NOT_AUTO_START, nullptr, name, path, interface,
                           nullptr, ready, services);
}

std::optional<std::string> stringProperty(GDBusProxy* proxy, const char* property) {
  if (proxy == nullptr) return std::nullopt;
  GVariant* value = g_dbus_proxy_get_cached_property(proxy, property);
  if (value == nullptr) return std::nullopt;
  std::optional<std::string> out;
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) out = g_variant_get_string(value, nullptr);
  g_variant_unref(value);
  return out;
}

Services& services() {
  static Services* shared = [] {
    auto* made = new Services();
    made->profiles = g_power_profile_monitor_dup_default();
    if (made->profiles != nullptr) {
      g_signal_connect(made->profiles, "notify::power-saver-enabled",
                       G_CALLBACK(+[](GObject*, GParamSpec*, gpointer) { announce(); }), nullptr);
    }
    watch("net.hadess.PowerProfiles", "/net/hadess/PowerProfiles", "net.hadess.PowerProfiles",
          +[](GObject*, GAsyncResult* result, gpointer data) {
            proxyReady(result, static_cast<Services*>(data)->daemon);
          },
          made);
    watch("org.freedesktop.UPower", "/org/freedesktop/UPower", "org.freedesktop.UPower",
          +[](GObject*, GAsyncResult* result, gpointer data) {
            proxyReady(result, static_cast<Services*>(data)->upower);
          },
          made);
    watch("org.freedesktop.UPower", "/org/freedesktop/UPower/devices/DisplayDevice", "org.freedesktop.UPower.Device",
          +[](GObject*, GAsyncResult* result, gpointer data) {
            proxyReady(result, static_cast<Services*>(data)->battery);
          },
          made);
    return made;
  }();
  return *shared;
}

}  // namespace

bool PowerSource::lowPowerMode() {
  GPowerProfileMonitor* profiles = services().profiles;
  return profiles != nullptr && g_power_profile_monitor_get_power_saver_enabled(profiles);
}

bool PowerSource::runningHot() {
  // The daemon names why its performance profile is held back; a lap
  // sensor is another reason, and says nothing of the heat.
  return stringProperty(services().daemon, "PerformanceDegraded") == "high-operating-temperature";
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

std::optional<double> PowerSource::batteryLevel() {
  GDBusProxy* battery = services().battery;
  if (battery == nullptr) return std::nullopt;
  GVariant* type = g_dbus_proxy_get_cached_property(battery, "Type");
  GVariant* present = g_dbus_proxy_get_cached_property(battery, "IsPresent");
  GVariant* percentage = g_dbus_proxy_get_cached_property(battery, "Percentage");
  std::optional<double> out;
  // Type 2 is a battery; a desktop's display device is of no type.
  constexpr guint32 kBattery = 2;
  if (type != nullptr && present != nullptr && percentage != nullptr &&
      g_variant_is_of_type(type, G_VARIANT_TYPE_UINT32) && g_variant_get_uint32(type) == kBattery &&
      g_variant_is_of_type(present, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(present) &&
      g_variant_is_of_type(percentage, G_VARIANT_TYPE_DOUBLE)) {
    const double level = g_variant_get_double(percentage) / 100;
    out = level > 0 ? std::min(level, 1.0) : 0.0;
  }
  for (GVariant* value : {type, present, percentage})
    if (value != nullptr) g_variant_unref(value);
  return out;
}

std::shared_ptr<void> PowerSource::observe(std::function<void()> observer) {
  services();
  return observers().add(std::move(observer));
}

}  // namespace orvane::platform
