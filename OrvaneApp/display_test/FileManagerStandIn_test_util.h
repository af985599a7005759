// A stand-in for the desktop's file manager on the test's session bus,
// for display tests of what Orvane asks it to show: the machine has none.
#pragma once

#include <gio/gio.h>

#include <string>
#include <vector>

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

}  // namespace orvane::testing
