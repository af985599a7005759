/*
 * Exports one D-Bus object through GIO and passes its method calls to a handler kept on the heap.
 * registerOn parses the introspection XML, registers the first interface in it and hands GIO the
 * handler along with freeHandler, so once registered the handler belongs to GIO and not to the
 * BusObject. Calls come in through methodCall, which builds a Call and leaves the reply to the
 * handler.
 */
#include "platform/appleevents/BusObject.h"

namespace orvane::platform {

namespace {

void methodCall(GDBusConnection* connection, const gchar* sender, const gchar*, const gchar*,
                const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
  const auto& handler = *static_cast<BusObject::Handler*>(data);
  // A peer-to-peer connection has no sender, so no caller to name.
  if (!sender) {
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.AccessDenied",
                                               "Orvane answers only on the session bus.");
    return;
  }
  // Call stores the sender as a std::string, which can't be built from a null pointer, so the
  // check above has to come first.
  handler(BusObject::Call{connection, sender, method, parameters, invocation});
}

void freeHandler(gpointer data) { delete static_cast<BusObject::Handler*>(data); }

}  // namespace

std::expected<std::unique_ptr<BusObject>, std::string> BusObject::registerOn(GDBusConnection* connection,
                                                                             std::string_view path,
                                                                             const char* introspection,
                                                                             Handler handler) {
  GError* error = nullptr;
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(introspection, &error);
  if (!node) {
    std::string message = error ? error->message : "The interface could not be read.";
    if (error) g_error_free(error);
    return std::unexpected(message);
  }
  std::unique_ptr<BusObject> object(new BusObject);
  static const GDBusInterfaceVTable vtable = {methodCall, nullptr, nullptr, {}};
  object->registration_ =
      g_dbus_connection_register_object(connection, std::string(path).c_str(), node->interfaces[0], &vtable,
                                        new Handler(std::move(handler)), freeHandler, &error);
  // GIO holds its own reference to the registered interface, so the parsed node can go here on
  // success and failure alike.
  g_dbus_node_info_unref(node);
  if (object->registration_ == 0) {
    std::string message = error ? error->message : "The object could not be registered.";
    if (error) g_error_free(error);
    return std::unexpected(message);
  }
  object->connection_ = G_DBUS_CONNECTION(g_object_ref(connection));
  return object;
}

BusObject::~BusObject() {
  // Still null when registerOn failed after making the object: there is then no id to unregister
  // and no reference to drop.
  if (!connection_) return;
  g_dbus_connection_unregister_object(connection_, registration_);
  g_object_unref(connection_);
}

}  // namespace orvane::platform
