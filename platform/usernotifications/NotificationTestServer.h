// A notification server for tests: it owns "org.freedesktop.Notifications"
// on the session bus from a connection of its own (so that every call
// goes through the bus), records what it is sent, and reports chosen
// actions and closed notifications as a server does.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/foundation/SessionBusTestService.h"

namespace orvane::platform {

// Answers the centre's calls from the capabilities it was built with and keeps each Notify and
// CloseNotification for the test to inspect. Start it before sending; received() and closed() grow
// in the order of the calls and are not cleared by stop().
class NotificationTestServer {
 public:
  struct Received {
    std::string application;
    uint32_t replaces = 0;
    std::string icon;
    std::string summary;
    std::string body;
    std::vector<std::string> actions;
    // A map, so a hint sent twice keeps the later value.
    std::map<std::string, std::string> hints;  // printed values
    uint32_t id = 0;
  };

  explicit NotificationTestServer(std::vector<std::string> capabilities) : capabilities_(std::move(capabilities)) {}

  // False without a session bus.
  bool start() {
    // The handler captures this, so the server must stay at its address while it is serving.
    return service_.start("org.freedesktop.Notifications", "/org/freedesktop/Notifications", kInterface,
                          [this](const std::string& method, GVariant* parameters, GDBusMethodInvocation* invocation) {
                            call(method, parameters, invocation);
                          });
  }
  void stop() { service_.stop(); }

  // What a click on the notification does, as GNOME's server reports it.
  void click(uint32_t id, const char* activationToken = nullptr) {
    // The token goes first because the centre attaches a stored token to the action that follows
    // it. Without a token the action is reported with none.
    if (activationToken != nullptr) emit("ActivationToken", g_variant_new("(us)", id, activationToken));
    emit("ActionInvoked", g_variant_new("(us)", id, "default"));
    // The 2 is the "dismissed" reason of the Events comment.
    emit("NotificationClosed", g_variant_new("(uu)", id, 2u));
  }
  // Also usable when start() failed because the name was taken, which is how a test plays an
  // impostor.
  void emit(const char* signal, GVariant* parameters) { service_.emit(signal, parameters); }

  const std::vector<Received>& received() const { return received_; }
  const std::vector<uint32_t>& closed() const { return closed_; }

 private:
  // The argument types here must agree with the format strings in call(): a change to one without
  // the other breaks the unpacking.
  static constexpr const char* kInterface = R"(<node><interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="Notify"><arg type="s"/><arg type="u"/><arg type="s"/><arg type="s"/><arg type="s"/>
      <arg type="as"/><arg type="a{sv}"/><arg type="i"/><arg type="u" direction="out"/></method>
    <method name="CloseNotification"><arg type="u"/></method>
    <method name="GetServerInformation"><arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/></method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
    <signal name="ActivationToken"><arg type="u"/><arg type="s"/></signal>
  </interface></node>)";

  void call(const std::string& name, GVariant* parameters, GDBusMethodInvocation* invocation) {
    if (name == "GetCapabilities") {
      GVariantBuilder list;
      g_variant_builder_init(&list, G_VARIANT_TYPE("as"));
      for (const std::string& c : capabilities_) g_variant_builder_add(&list, "s", c.c_str());
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(as)", &list));
    } else if (name == "Notify") {
      Received r;
      const char *application = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
      GVariantIter* actions = nullptr;
      GVariantIter* hints = nullptr;
      gint32 timeout = 0;
      // The strings marked with & are borrowed from the parameters, so they are copied into the
      // record below. The two iterators are new objects and are freed after their loops.
      g_variant_get(parameters, "(&su&s&s&sasa{sv}i)", &application, &r.replaces, &icon, &summary, &body, &actions,
                    &hints, &timeout);
      r.application = application;
      r.icon = icon;
      r.summary = summary;
      r.body = body;
      const char* action = nullptr;
      while (g_variant_iter_next(actions, "&s", &action)) r.actions.emplace_back(action);
      const char* key = nullptr;
      GVariant* value = nullptr;
      while (g_variant_iter_next(hints, "{&sv}", &key, &value)) {
        // Printed without type annotations: a string keeps its quotes, as in
        // 'message-new-instant', and a boolean reads true. Tests compare against that form.
        gchar* printed = g_variant_print(value, FALSE);
        r.hints[key] = printed;
        g_free(printed);
        g_variant_unref(value);
      }
      g_variant_iter_free(actions);
      g_variant_iter_free(hints);
      // A replacement keeps its id and others count up from 1. Send, replace that one, send again:
      // the ids are 1, 1 and 2.
      r.id = r.replaces != 0 ? r.replaces : ++lastId_;
      // Recorded before the reply goes out, so a test that has its answer also finds the record.
      received_.push_back(r);
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", r.id));
    } else if (name == "CloseNotification") {
      guint32 id = 0;
      g_variant_get(parameters, "(u)", &id);
      closed_.push_back(id);
      // A method without results is answered with an empty reply, and the caller gets it ahead of
      // the signal. The 3 below means closed by a call.
      g_dbus_method_invocation_return_value(invocation, nullptr);
      emit("NotificationClosed", g_variant_new("(uu)", id, 3u));
    } else {
      // Reached by GetServerInformation, the one other method the interface declares.
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "test", "orvane", "1", "1.2"));
    }
  }

  std::vector<std::string> capabilities_;
  std::vector<Received> received_;
  std::vector<uint32_t> closed_;
  uint32_t lastId_ = 0;
  // Last, so that it stops serving before what it serves goes.
  SessionBusTestService service_;
};

}  // namespace orvane::platform
