// Whether the bundle is fit for updating (a usable feed address and a
// 32-byte signing key in its Info dictionary), which feed addresses may be
// fetched at all, and the headers that identify the installation to the
// feed's host.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/DefaultsValue.h"
#include "platform/foundation/UserDefaults.h"

namespace orvane {

struct UpdateConfiguration {
  // The updater's Info keys.
  static constexpr std::string_view feedURLKey = "SUFeedURL";
  static constexpr std::string_view publicKeyKey = "SUPublicEDKey";
  static constexpr std::string_view clientIDKey = "Orvane-Client-ID";
  static constexpr std::array<std::string_view, 2> headerFields{"X-Orvane-Client-ID", "X-Orvane-Version"};

  std::string feedURL;
  std::string publicKey;  // as the Info dictionary holds it
  friend bool operator==(const UpdateConfiguration&, const UpdateConfiguration&) = default;

  static std::optional<UpdateConfiguration> make(const platform::DefaultsDictionary& info);
  // https with a host and no user or password; plain http only to the
  // local machine.
  static bool validFeed(std::string_view url);
  // The installation's identifier (created and stored when missing) and the
  // version, "0" when none is given.
  static std::map<std::string, std::string> feedHeaders(platform::UserDefaults& defaults,
                                                        std::optional<std::string> version);
};

}  // namespace orvane
