// A stand-in for the desktop's session manager on the test's session bus,
// for display tests of a log-out: the machine runs none. The application
// registers with it as it starts and waits for the answer, so the
// stand-in answers on a thread of its own while the test waits elsewhere.
#pragma once

#include <gio/gio.h>

#include <atomic>
#include <thread>

namespace orvane::testing {

class SessionManagerStandIn {
 public:
  ~SessionManagerStandIn() { stop(); }

  // False without a session bus, or when another owns the manager's name.
  bool start() {
    context_ = g_main_context_new();
    loop_ = g_main_loop_new(context_, FALSE);
    // Calls are served in the context that is the thread's default when
    // the objects are registered: the stand-in's own.
    g_main_context_push_thread_default(context_);
    const bool served = serve();
    g_main_context_pop_thread_default(context_);
    thread_ = std::thread([loop = loop_] { g_main_loop_run(loop); });
    return served;
  }

  // Whether a program has registered as a client of the session, and
  // whether one holds the log-out back.
  bool registered() const { return registered_.load(); }
  bool holdsLogOut() const { return holds_.load() > 0; }

  // The session is about to end: each client is asked whether it may.
  void askToEnd() { emit("QueryEndSession", g_variant_new("(u)", 0u)); }
  // Another client, or the user, turned the end down.
  void cancelEnd() { emit("CancelEndSession", nullptr); }
  // The session ends now, whatever its clients answered.
  void end() { emit("EndSession", g_variant_new("(u)", 0u)); }

  void stop() {
    if (loop_ == nullptr) return;
    g_main_loop_quit(loop_);
    if (thread_.joinable()) thread_.join();
    g_main_context_push_thread_default(context_);
    if (connection_ != nullptr) {
      for (guint registration : {manager_, client_})
        if (registration != 0) g_dbus_connection_unregister_object(connection_, registration);
      g_dbus_connection_close_sync(connection_, nullptr, nullptr);
      g_clear_object(&connection_);
    }
    g_main_context_pop_thread_default(context_);
    g_clear_pointer(&loop_, g_main_loop_unref);
    g_clear_pointer(&context_, g_main_context_unref);
  }

 private:
  static constexpr const char* kName = "org.gnome.SessionManager";
  static constexpr const char* kClientPath = "/org/gnome/SessionManager/Client1";
  static constexpr const char* kClientInterface = "org.gnome.SessionManager.ClientPrivate";
  static constexpr const char* kManagerXML = R"(<node><interface name="org.gnome.SessionManager">
    <method name="RegisterClient"><arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="o" direction="out"/></method>
    <method name="Inhibit"><arg type="s" direction="in"/><arg type="u" direction="in"/>
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="u" direction="out"/></method>
    <method name="Uninhibit"><arg type="u" direction="in"/></method>
  </interface></node>)";
  static constexpr const char* kClientXML = R"(<node><interface name="org.gnome.SessionManager.ClientPrivate">
    <method name="EndSessionResponse"><arg type="b" direction="in"/><arg type="s" direction="in"/></method>
    <signal name="QueryEndSession"><arg type="u"/></signal>
    <signal name="EndSession"><arg type="u"/></signal>
    <signal name="CancelEndSession"/>
    <signal name="Stop"/>
  </interface></node>)";

  bool serve() {
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (address == nullptr) return false;
    connection_ = g_dbus_connection_new_for_address_sync(
        address, GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                      G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    g_free(address);
    if (connection_ == nullptr) return false;
    manager_ = registerObject("/org/gnome/SessionManager", kManagerXML);
    client_ = registerObject(kClientPath, kClientXML);
    GVariant* reply = g_dbus_connection_call_sync(
        connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", kName, 4u /* do not queue */), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1,
        nullptr, nullptr);
    if (reply == nullptr) return false;
    guint32 result = 0;
    g_variant_get(reply, "(u)", &result);
    g_variant_unref(reply);
    return result == 1;  // the primary owner
  }

  guint registerObject(const char* path, const char* xml) {
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(xml, nullptr);
    static const GDBusInterfaceVTable vtable{&SessionManagerStandIn::call, nullptr, nullptr, {}};
    const guint registration =
        g_dbus_connection_register_object(connection_, path, node->interfaces[0], &vtable, this, nullptr, nullptr);
    g_dbus_node_info_unref(node);
    return registration;
  }

  static void call(GDBusConnection*, const char*, const char*, const char*, const char* method, GVariant*,
                   GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<SessionManagerStandIn*>(data);
    if (g_str_equal(method, "RegisterClient")) {
      self->registered_ = true;
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", kClientPath));
      return;
    }
    if (g_str_equal(method, "Inhibit")) {
      ++self->holds_;
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", 7u));
      return;
    }
    if (g_str_equal(method, "Uninhibit")) --self->holds_;
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }

  void emit(const char* signal, GVariant* parameters) {
    g_dbus_connection_emit_signal(connection_, nullptr, kClientPath, kClientInterface, signal, parameters, nullptr);
    g_dbus_connection_flush_sync(connection_, nullptr, nullptr);
  }

  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  std::thread thread_;
  GDBusConnection* connection_ = nullptr;
  guint manager_ = 0, client_ = 0;
  std::atomic<bool> registered_ = false;
  std::atomic<int> holds_ = 0;
};

}  // namespace orvane::testing
