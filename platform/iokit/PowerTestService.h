// Stand-ins for the power services on the session bus, for tests: one
// name, one object and one property each, as power-profiles-daemon and
// UPower hold them, changed as the daemons change them.
#pragma once

#include <gio/gio.h>

#include <string>

#include "platform/foundation/SessionBusTestService.h"

namespace orvane::platform {

// One read-only property on a service of its own.
class PowerService {
 public:
  PowerService(std::string name, std::string path, std::string interface, std::string property, GVariant* value)
      : name_(std::move(name)), path_(std::move(path)), interface_(std::move(interface)),
        property_(std::move(property)), value_(g_variant_ref_sink(value)) {}
  PowerService(const PowerService&) = delete;
  PowerService& operator=(const PowerService&) = delete;
  ~PowerService() {
    service_.stop();
    g_variant_unref(value_);
  }

  bool start() {
    const std::string xml = "<node><interface name='" + interface_ + "'><property name='" + property_ + "' type='" +
                            g_variant_get_type_string(value_) + "' access='read'/></interface></node>";
    return service_.start(
        name_.c_str(), path_.c_str(), xml.c_str(), [](const std::string&, GVariant*, GDBusMethodInvocation*) {},
        [this](const std::string& property) { return property == property_ ? g_variant_ref(value_) : nullptr; });
  }

  void set(GVariant* value) {
    g_variant_unref(value_);
    value_ = g_variant_ref_sink(value);
    service_.propertyChanged(property_.c_str(), value_);
  }

 private:
  std::string name_, path_, interface_, property_;
  GVariant* value_;
  SessionBusTestService service_;
};

// power-profiles-daemon with its active profile ("power-saver", "balanced").
inline PowerService powerProfilesService(const char* profile) {
  return PowerService("net.hadess.PowerProfiles", "/net/hadess/PowerProfiles", "net.hadess.PowerProfiles",
                      "ActiveProfile", g_variant_new_string(profile));
}

}  // namespace orvane::platform
