// The mail link of the feedback command: a new message to the maker's
// feedback address whose subject names the application and system
// versions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvane {

struct FeedbackEmail {
  struct SystemVersion {
    int64_t major = 0;
    int64_t minor = 0;
    int64_t patch = 0;
  };

  static constexpr std::string_view address = "feedback@orvane.dev";

  // The running kernel's release, read as major.minor.patch.
  static SystemVersion currentSystem();
  static std::string subject(std::string_view appVersion, SystemVersion system);
  static std::string url(std::string_view appVersion, SystemVersion system);
  static std::string url() { return url("0", currentSystem()); }
};

}  // namespace orvane
