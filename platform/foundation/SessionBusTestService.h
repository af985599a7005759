// A desktop service for tests: it owns a well-known name on the session
// bus from a connection of its own (so that every call goes through the
// bus) and serves one object with one interface, its method calls handed
// to the test.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <string>

namespace orvane::platform {

// Runs the main context until `done`, or fails after ten seconds.
inline bool sessionBusTestRunUntil(const std::function<bool()>& done) {
  const gint64 deadline = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
  while (!done()) {
    if (g_get_monotonic_time() > deadline) return false;
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(1000);
  }
  return true;
}

class SessionBusTestService {
 public:
  using Handler = std::function<void(const std::string& method, GVariant* parameters,
                                     GDBusMethodInvocation* invocation)>;
  // A property's value, owned by the caller (GDBus takes a reference), or
  // null for one the object does not have.
  using Property = std::function<GVariant*(const std::string& property)>;

  ~SessionBusTestService() { stop(); }

  // False without a session bus, or when another owns the name.
  bool start(const char* name, const char* path, const char* interfaceXML, Handler handler, Property property = {}) {
    handler_ = std::move(handler);
    property_ = std::move(property);
    path_ = path;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (address == nullptr) return false;
    connection_ = g_dbus_connection_new_for_address_sync(
        address, GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                      G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    g_free(address);
    if (connection_ == nullptr) return false;
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(interfaceXML, nullptr);
    interface_ = node->interfaces[0]->name;
    static const GDBusInterfaceVTable vtable{&SessionBusTestService::call, &SessionBusTestService::get, nullptr, {}};
    registration_ =
        g_dbus_connection_register_object(connection_, path, node->interfaces[0], &vtable, this, nullptr, nullptr);
    g_dbus_node_info_unref(node);
    GVariant* reply = g_dbus_connection_call_sync(
        connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", name, 4u /* do not queue */), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1,
        nullptr, nullptr);
    if (reply == nullptr) return false;
    guint32 result = 0;
    g_variant_get(reply, "(u)", &result);
    g_variant_unref(reply);
    return result == 1;  // the primary owner
  }

  void stop() {
    if (connection_ == nullptr) return;
    g_dbus_connection_unregister_object(connection_, registration_);
    g_dbus_connection_close_sync(connection_, nullptr, nullptr);
    g_clear_object(&connection_);
  }

  // A signal of the served object's interface, sent at once.
  void emit(const char* signal, GVariant* parameters) {
    g_dbus_connection_emit_signal(connection_, nullptr, path_.c_str(), interface_.c_str(), signal, parameters,
                                  nullptr);
    g_dbus_connection_flush_sync(connection_, nullptr, nullptr);
  }

  // The served interface's property changed, as PropertiesChanged says it.
  void propertyChanged(const char* property, GVariant* value) {
    GVariantBuilder changed;
    g_variant_builder_init(&changed, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&changed, "{sv}", property, value);
    g_dbus_connection_emit_signal(connection_, nullptr, path_.c_str(), "org.freedesktop.DBus.Properties",
                                  "PropertiesChanged",
                                  g_variant_new("(sa{sv}as)", interface_.c_str(), &changed, nullptr), nullptr);
    g_dbus_connection_flush_sync(connection_, nullptr, nullptr);
  }

 private:
  static void call(GDBusConnection*, const char*, const char*, const char*, const char* method, GVariant* parameters,
                   GDBusMethodInvocation* invocation, gpointer data) {
    static_cast<SessionBusTestService*>(data)->handler_(method, parameters, invocation);
  }
  static GVariant* get(GDBusConnection*, const char*, const char*, const char*, const char* property, GError**,
                       gpointer data) {
    auto* service = static_cast<SessionBusTestService*>(data);
    return service->property_ ? service->property_(property) : nullptr;
  }

  Handler handler_;
  Property property_;
  std::string path_;
  std::string interface_;
  GDBusConnection* connection_ = nullptr;
  guint registration_ = 0;
};

}  // namespace orvane::platform
