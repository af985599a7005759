// The desktop's settings portal as a display test plays it: the settings
// it holds, read by libadwaita for the colour scheme and the contrast, and
// a change of one told to the application as the desktop tells it. The
// test's bus starts no portal of the desktop's, so the answers are the
// test's alone.
#pragma once

#include <gio/gio.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "OrvaneApp/display_test/StagedApp_test_util.h"

namespace orvane::testing {

class SettingsPortal {
 public:
  // The namespace and key of the desktop's colour scheme, and its values.
  static constexpr const char* kAppearance = "org.freedesktop.appearance";
  static constexpr const char* kColorScheme = "color-scheme";
  enum Scheme : uint32_t { kNoPreference = 0, kPreferDark = 1, kPreferLight = 2 };

  // Serves the portal on a thread of its own for the test's life.
  SettingsPortal() {
    thread_ = std::thread([this] { serve(); });
    waitFor([&] { return owned_.load() || failed_.load(); }, 20s);
  }
  ~SettingsPortal() {
    if (loop_ != nullptr) g_main_loop_quit(loop_);
    thread_.join();
    for (auto& [name, value] : settings_) g_variant_unref(value);
  }
  SettingsPortal(const SettingsPortal&) = delete;
  SettingsPortal& operator=(const SettingsPortal&) = delete;

  // Whether the test's bus gave the portal's name to this one.
  bool owned() const { return owned_; }

  // Sets a setting (a floating value is taken) and tells whoever listens.
  void set(const std::string& space, const std::string& key, GVariant* value) {
    g_variant_ref_sink(value);
    {
      std::lock_guard lock(mutex_);
      GVariant*& kept = settings_[{space, key}];
      if (kept != nullptr) g_variant_unref(kept);
      kept = value;
    }
    if (!owned_) return;
    g_dbus_connection_emit_signal(connection_, nullptr, kPath, kInterface, "SettingChanged",
                                  g_variant_new("(ssv)", space.c_str(), key.c_str(), value), nullptr);
    g_dbus_connection_flush_sync(connection_, nullptr, nullptr);
  }
  void setScheme(Scheme scheme) { set(kAppearance, kColorScheme, g_variant_new_uint32(scheme)); }

 private:
  static constexpr const char* kPath = "/org/freedesktop/portal/desktop";
  static constexpr const char* kInterface = "org.freedesktop.portal.Settings";

  void serve() {
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    char* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    connection_ = address == nullptr ? nullptr
                                     : g_dbus_connection_new_for_address_sync(
                                           address,
                                           GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                           nullptr, nullptr, nullptr);
    g_free(address);
    if (connection_ == nullptr) {
      g_main_context_pop_thread_default(context);
      g_main_context_unref(context);
      failed_ = true;
      return;
    }
    static const char* kXml =
        "<node><interface name='org.freedesktop.portal.Settings'>"
        "<method name='Read'><arg type='s' name='namespace' direction='in'/><arg type='s' name='key' "
        "direction='in'/><arg type='v' name='value' direction='out'/></method>"
        "<method name='ReadAll'><arg type='as' name='namespaces' direction='in'/><arg type='a{sa{sv}}' "
        "name='value' direction='out'/></method>"
        "<signal name='SettingChanged'><arg type='s'/><arg type='s'/><arg type='v'/></signal>"
        "<property name='version' type='u' access='read'/></interface></node>";
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kXml, nullptr);
    static const GDBusInterfaceVTable vtable = {&SettingsPortal::call, &SettingsPortal::property, nullptr, {}};
    g_dbus_connection_register_object(connection_, kPath, node->interfaces[0], &vtable, this, nullptr, nullptr);
    g_dbus_node_info_unref(node);
    const guint name = g_bus_own_name_on_connection(
        connection_, "org.freedesktop.portal.Desktop", G_BUS_NAME_OWNER_FLAGS_NONE,
        +[](GDBusConnection*, const char*, gpointer self) { static_cast<SettingsPortal*>(self)->owned_ = true; },
        +[](GDBusConnection*, const char*, gpointer self) { static_cast<SettingsPortal*>(self)->failed_ = true; },
        this, nullptr);
    loop_ = g_main_loop_new(context, FALSE);
    g_main_loop_run(loop_);
    g_bus_unown_name(name);
    g_main_loop_unref(loop_);
    g_object_unref(connection_);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
  }

  // Read answers a value in a variant, as the portal's first versions do
  // and libadwaita reads it; a setting the test never set is not found.
  static void call(GDBusConnection*, const char*, const char*, const char*, const char* method, GVariant* parameters,
                   GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<SettingsPortal*>(data);
    std::lock_guard lock(self->mutex_);
    if (std::string_view(method) == "Read") {
      const char* space = nullptr;
      const char* key = nullptr;
      g_variant_get(parameters, "(&s&s)", &space, &key);
      const auto found = self->settings_.find({space, key});
      if (found == self->settings_.end()) {
        return g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.portal.Error.NotFound",
                                                          "Requested setting not found");
      }
      return g_dbus_method_invocation_return_value(invocation,
                                                   g_variant_new("(v)", g_variant_new_variant(found->second)));
    }
    std::map<std::string, GVariantBuilder*> spaces;
    for (const auto& [name, value] : self->settings_) {
      GVariantBuilder*& keys = spaces[name.first];
      if (keys == nullptr) keys = g_variant_builder_new(G_VARIANT_TYPE("a{sv}"));
      g_variant_builder_add(keys, "{sv}", name.second.c_str(), value);
    }
    GVariantBuilder all;
    g_variant_builder_init(&all, G_VARIANT_TYPE("a{sa{sv}}"));
    for (const auto& [space, keys] : spaces) {
      g_variant_builder_add(&all, "{sa{sv}}", space.c_str(), keys);
      g_variant_builder_unref(keys);
    }
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(a{sa{sv}})", &all));
  }
  static GVariant* property(GDBusConnection*, const char*, const char*, const char*, const char*, GError**,
                            gpointer) {
    return g_variant_new_uint32(1);
  }

  std::thread thread_;
  GMainLoop* loop_ = nullptr;
  GDBusConnection* connection_ = nullptr;
  std::atomic<bool> owned_{false}, failed_{false};
  std::mutex mutex_;
  std::map<std::pair<std::string, std::string>, GVariant*> settings_;
};

}  // namespace orvane::testing
