// Stand-ins for the power services on the session bus, for tests: one
// name and one object each, with the properties power-profiles-daemon and
// UPower hold there, changed as the daemons change them.
#pragma once

#include <gio/gio.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/SessionBusTestService.h"

namespace orvane::platform {

// Read-only properties on a service of its own.
class PowerService {
 public:
  using Properties = std::vector<std::pair<std::string, GVariant*>>;
  PowerService(std::string name, std::string path, std::string interface, std::string property, GVariant* value)
      : PowerService(std::move(name), std::move(path), std::move(interface), Properties{{std::move(property), value}}) {}
  PowerService(std::string name, std::string path, std::string interface, Properties properties)
      : name_(std::move(name)), path_(std::move(path)), interface_(std::move(interface)),
        properties_(std::move(properties)) {
    for (auto& [property, value] : properties_) value = g_variant_ref_sink(value);
  }
  PowerService(const PowerService&) = delete;
  PowerService& operator=(const PowerService&) = delete;
  ~PowerService() {
    service_.stop();
    for (auto& [property, value] : properties_) g_variant_unref(value);
  }

  bool start() {
    std::string xml = "<node><interface name='" + interface_ + "'>";
    for (const auto& [property, value] : properties_)
      xml += "<property name='" + property + "' type='" + g_variant_get_type_string(value) + "' access='read'/>";
    xml += "</interface></node>";
    return service_.start(
        name_.c_str(), path_.c_str(), xml.c_str(), [](const std::string&, GVariant*, GDBusMethodInvocation*) {},
        [this](const std::string& property) -> GVariant* {
          for (const auto& [name, value] : properties_)
            if (name == property) return g_variant_ref(value);
          return nullptr;
        });
  }

  // The first property.
  void set(GVariant* value) { set(properties_.front().first, value); }
  void set(const std::string& property, GVariant* value) {
    for (auto& [name, held] : properties_) {
      if (name != property) continue;
      g_variant_unref(held);
      held = g_variant_ref_sink(value);
      service_.propertyChanged(name.c_str(), held);
    }
  }

 private:
  std::string name_, path_, interface_;
  Properties properties_;
  SessionBusTestService service_;
};

// power-profiles-daemon with its active profile ("power-saver", "balanced")
// and why its performance profile is held back ("" while it is not).
inline PowerService powerProfilesService(const char* profile, const char* degraded = "") {
  return PowerService("net.hadess.PowerProfiles", "/net/hadess/PowerProfiles", "net.hadess.PowerProfiles",
                      {{"ActiveProfile", g_variant_new_string(profile)},
                       {"PerformanceDegraded", g_variant_new_string(degraded)}});
}

}  // namespace orvane::platform
