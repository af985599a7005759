// Test support: a session bus of the test's own (a private dbus-daemon) and
// connections to it, plus waiting on the default main context, where the
// helper's work runs.
#pragma once

#include <gio/gio.h>

#include <chrono>
#include <string>

namespace orvane::docktile {

class PrivateSessionBus {
 public:
  static bool available() {
    gchar* daemon = g_find_program_in_path("dbus-daemon");
    g_free(daemon);
    return daemon != nullptr;
  }

  PrivateSessionBus() : bus_(g_test_dbus_new(G_TEST_DBUS_NONE)) {
    g_test_dbus_up(bus_);
    address_ = g_test_dbus_get_bus_address(bus_);
  }
  ~PrivateSessionBus() {
    g_test_dbus_down(bus_);
    g_object_unref(bus_);
  }
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

  const std::string& address() const { return address_; }

  // A new connection; the caller unrefs it.
  GDBusConnection* connect() const {
    auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                   G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
    return g_dbus_connection_new_for_address_sync(address_.c_str(), flags, nullptr, nullptr, nullptr);
  }

  // Returns once the bus has handled everything the connection sent before.
  static void roundTrip(GDBusConnection* connection) {
    GVariant* reply = g_dbus_connection_call_sync(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "GetId", nullptr, nullptr,
                                                  G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (reply) g_variant_unref(reply);
  }

  // True once the connection owns the name; the request is not queued.
  static bool ownName(GDBusConnection* connection, const char* name) {
    GVariant* reply = g_dbus_connection_call_sync(
        connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", name, 4u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (!reply) return false;
    guint32 result = 0;
    g_variant_get(reply, "(u)", &result);
    g_variant_unref(reply);
    return result == 1 || result == 4;
  }

  // Runs the default main context until the condition holds; false when it
  // still does not after a generous bound.
  template <typename Condition>
  static bool runUntil(Condition condition) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      g_main_context_iteration(nullptr, FALSE);
      g_usleep(1000);
    }
    return true;
  }

  // Runs whatever the default main context has ready.
  static void drain() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }

 private:
  GTestDBus* bus_;
  std::string address_;
};

}  // namespace orvane::docktile
