// Stand-ins for the power services on the session bus, for tests: one
// name, one object and one property each, as power-profiles-daemon and
// UPower hold them, changed as the daemons change them.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <string>

namespace orvane::platform {

// Runs the main context until `done`, or fails after ten seconds.
inline bool powerTestRunUntil(const std::function<bool()>& done) {
  const gint64 deadline = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
  while (!done()) {
    if (g_get_monotonic_time() > deadline) return false;
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(1000);
  }
  return true;
}

// A service on a connection of its own, so that every call goes through
// the bus.
class PowerService {
 public:
  PowerService(std::string name, std::string path, std::string interface, std::string property, GVariant* value)
      : name_(std::move(name)), path_(std::move(path)), interface_(std::move(interface)),
        property_(std::move(property)), value_(g_variant_ref_sink(value)) {}
  PowerService(const PowerService&) = delete;
  PowerService& operator=(const PowerService&) = delete;
  ~PowerService() {
    if (connection_ != nullptr) {
      g_dbus_connection_unregister_object(connection_, registration_);
      g_dbus_connection_close_sync(connection_, nullptr, nullptr);
      g_object_unref(connection_);
    }
    g_variant_unref(value_);
  }

  bool start() {
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (address == nullptr) return false;
    connection_ = g_dbus_connection_new_for_address_sync(
        address, GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                      G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    g_free(address);
    if (connection_ == nullptr) return false;
    const std::string xml = "<node><interface name='" + interface_ + "'><property name='" + property_ + "' type='" +
                            g_variant_get_type_string(value_) + "' access='read'/></interface></node>";
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(xml.c_str(), nullptr);
    static const GDBusInterfaceVTable vtable{nullptr, &PowerService::get, nullptr, {}};
    registration_ = g_dbus_connection_register_object(connection_, path_.c_str(), node->interfaces[0], &vtable, this,
                                                      nullptr, nullptr);
    g_dbus_node_info_unref(node);
    GVariant* reply = g_dbus_connection_call_sync(connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "RequestName",
                                                  g_variant_new("(su)", name_.c_str(), 4u), G_VARIANT_TYPE("(u)"),
                                                  G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (reply == nullptr) return false;
    g_variant_unref(reply);
    return true;
  }

  void set(GVariant* value) {
    g_variant_unref(value_);
    value_ = g_variant_ref_sink(value);
    GVariantBuilder changed;
    g_variant_builder_init(&changed, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&changed, "{sv}", property_.c_str(), value_);
    g_dbus_connection_emit_signal(connection_, nullptr, path_.c_str(), "org.freedesktop.DBus.Properties",
                                  "PropertiesChanged",
                                  g_variant_new("(sa{sv}as)", interface_.c_str(), &changed, nullptr), nullptr);
    g_dbus_connection_flush_sync(connection_, nullptr, nullptr);
  }

 private:
  static GVariant* get(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property, GError**,
                       gpointer self) {
    auto* service = static_cast<PowerService*>(self);
    return service->property_ == property ? g_variant_ref(service->value_) : nullptr;
  }

  std::string name_, path_, interface_, property_;
  GVariant* value_;
  GDBusConnection* connection_ = nullptr;
  guint registration_ = 0;
};

// power-profiles-daemon with its active profile ("power-saver", "balanced").
inline PowerService powerProfilesService(const char* profile) {
  return PowerService("net.hadess.PowerProfiles", "/net/hadess/PowerProfiles", "net.hadess.PowerProfiles",
                      "ActiveProfile", g_variant_new_string(profile));
}

}  // namespace orvane::platform
