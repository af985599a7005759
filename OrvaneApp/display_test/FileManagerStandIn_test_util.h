// Stand-ins for the desktop's file manager and file previewer on the
// test's session bus, for display tests of what Orvane asks them to show:
// the machine has neither.
#pragma once

#include <gio/gio.h>

#include <string>
#include <vector>

#include "OrvaneApp/display_test/OtherProgram_test_util.h"
#include "OrvaneApp/display_test/ScreenText_test_util.h"
#include "platform/foundation/SessionBusTestService.h"

namespace orvane::testing {

// Stands in for the desktop's file manager: records the items each
// ShowItems call names.
class FileManagerStandIn {
 public:
  bool start() {
    return service_.start("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", kInterface,
                          [this](const std::string&, GVariant* parameters, GDBusMethodInvocation* invocation) {
                            GVariantIter* uris = nullptr;
                            const char* startup = nullptr;
                            g_variant_get(parameters, "(as&s)", &uris, &startup);
                            std::vector<std::string> items;
                            for (const char* uri = nullptr; g_variant_iter_next(uris, "&s", &uri);)
                              items.emplace_back(uri);
                            g_variant_iter_free(uris);
                            shown_.push_back(std::move(items));
                            g_dbus_method_invocation_return_value(invocation, nullptr);
                          });
  }

  const std::vector<std::vector<std::string>>& shown() const { return shown_; }

 private:
  static constexpr const char* kInterface = R"(<node><interface name="org.freedesktop.FileManager1">
    <method name="ShowItems"><arg type="as" direction="in"/><arg type="s" direction="in"/></method>
  </interface></node>)";

  std::vector<std::vector<std::string>> shown_;
  platform::SessionBusTestService service_;
};

// Stands in for the desktop's file previewer: records the file each
// ShowFile call names.
class PreviewerStandIn {
 public:
  bool start() {
    return service_.start("org.gnome.NautilusPreviewer", "/org/gnome/NautilusPreviewer", kInterface,
                          [this](const std::string&, GVariant* parameters, GDBusMethodInvocation* invocation) {
                            const char* uri = nullptr;
                            const char* window = nullptr;
                            gboolean close = FALSE;
                            g_variant_get(parameters, "(&s&sb)", &uri, &window, &close);
                            shown_.emplace_back(uri);
                            g_dbus_method_invocation_return_value(invocation, nullptr);
                          });
  }

  const std::vector<std::string>& shown() const { return shown_; }

 private:
  static constexpr const char* kInterface = R"(<node><interface name="org.gnome.NautilusPreviewer2">
    <method name="ShowFile"><arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="b" direction="in"/></method>
  </interface></node>)";

  std::vector<std::string> shown_;
  platform::SessionBusTestService service_;
};

// Presses the preview chord, Ctrl held, on the link under the pointer until
// the previewer is asked. The link counts as hovered once the terminal has
// heard Ctrl: until then the chord finds no link.
inline bool previewChordAsks(XServer& x, const PreviewerStandIn& previewer) {
  holdKey(x, XK_Control_L, true);
  const bool asked = pumpMainContextUntil([&] {
    x.chord({XK_Shift_L}, XK_y);
    return pumpMainContextUntil([&] { return !previewer.shown().empty(); }, 1s);
  }, 30s);
  holdKey(x, XK_Control_L, false);
  return asked;
}

}  // namespace orvane::testing
