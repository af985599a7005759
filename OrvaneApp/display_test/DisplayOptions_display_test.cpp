// The desktop's display options as a running Orvane follows them: turning
// high contrast on in the desktop's settings (the settings portal, here a
// portal of the test's own on the session bus) raises the contrast the
// terminals draw faint text with.
#include <gio/gio.h>

#include <atomic>
#include <mutex>

#include "OrvaneApp/display_test/StagedApp_test_util.h"

namespace orvane::testing {
namespace {

// The desktop's settings portal with the one setting libadwaita reads for
// high contrast, served on a thread of its own for the test's life.
class SettingsPortal {
 public:
  SettingsPortal() {
    thread_ = std::thread([this] { serve(); });
    waitFor([&] { return owned_.load() || failed_.load(); }, 20s);
  }
  ~SettingsPortal() {
    if (loop_ != nullptr) g_main_loop_quit(loop_);
    thread_.join();
  }
  bool owned() const { return owned_; }

  void setHighContrast(bool on) {
    highContrast_ = on;
    g_dbus_connection_emit_signal(connection_, nullptr, kPath, kInterface, "SettingChanged",
                                  g_variant_new("(ssv)", kNamespace, kKey, g_variant_new_boolean(on)), nullptr);
    g_dbus_connection_flush_sync(connection_, nullptr, nullptr);
  }

 private:
  static constexpr const char* kPath = "/org/freedesktop/portal/desktop";
  static constexpr const char* kInterface = "org.freedesktop.portal.Settings";
  static constexpr const char* kNamespace = "org.gnome.desktop.a11y.interface";
  static constexpr const char* kKey = "high-contrast";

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

  static void call(GDBusConnection*, const char*, const char*, const char*, const char* method, GVariant* parameters,
                   GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<SettingsPortal*>(data);
    if (std::string_view(method) == "Read") {
      const char* space = nullptr;
      const char* key = nullptr;
      g_variant_get(parameters, "(&s&s)", &space, &key);
      if (std::string_view(space) == kNamespace && std::string_view(key) == kKey) {
        GVariant* value = g_variant_new_variant(g_variant_new_boolean(self->highContrast_));
        return g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
      }
      return g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.portal.Error.NotFound",
                                                        "Requested setting not found");
    }
    GVariantBuilder all;
    g_variant_builder_init(&all, G_VARIANT_TYPE("a{sa{sv}}"));
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(a{sa{sv}})", &all));
  }
  static GVariant* property(GDBusConnection*, const char*, const char*, const char*, const char*, GError**,
                            gpointer) {
    return g_variant_new_uint32(1);
  }

  std::thread thread_;
  GMainLoop* loop_ = nullptr;
  GDBusConnection* connection_ = nullptr;
  std::atomic<bool> owned_{false}, failed_{false}, highContrast_{false};
};

TEST_F(OrvaneDisplay, HighContrastTurnedOnWhileRunningRaisesTheContrastOfFaintText) {
  SettingsPortal portal;
  if (!portal.owned()) GTEST_SKIP() << "another settings portal runs on this bus";
  constexpr unsigned long kBackground = 0x102030;
  presetDefault(home, "importedTerminalSettings", R"({"string": "[\"--background=#102030\"]"})");
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  // Text of a contrast of about 2.7 to the background, alone on the
  // screen: the default minimum (1.1) keeps its colour, high contrast's
  // (3) turns it white.
  std::ofstream(home / "show.sh") << "printf '\\e[?25l\\e[2J\\e[3;3H\\e[38;2;80;96;112mOOOOOOOO'\n"
                                     ": >\"$HOME/shown\"\nexec sleep 600\n";
  x.type("bash $HOME/show.sh\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "shown"); })) << "the script did not run";
  ASSERT_TRUE(x.settle(window));
  // The pixels of the terminal's area (its background's extent) near
  // white.
  const auto standingOut = [&] {
    const XServer::Size size = x.sizeOf(window);
    const std::vector<unsigned long> shown = x.pixels(window);
    int left = size.width, top = size.height, right = 0, bottom = 0;
    for (int y = 0; y < size.height; ++y)
      for (int column = 0; column < size.width; ++column)
        if ((shown[size_t(y * size.width + column)] & 0xffffff) == kBackground) {
          left = std::min(left, column), right = std::max(right, column);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    size_t count = 0;
    for (int y = top; y <= bottom; ++y)
      for (int column = left; column <= right; ++column)
        count += XServer::distance(shown[size_t(y * size.width + column)], kBackground) > 400;
    return count;
  };
  const size_t before = standingOut();

  EXPECT_LT(before, 20u) << "the text is white already";
  portal.setHighContrast(true);
  size_t after = before;
  EXPECT_TRUE(waitFor([&] { return (after = standingOut()) > before + 50; }))
      << "before " << before << ", after " << after;
}

}  // namespace
}  // namespace orvane::testing
