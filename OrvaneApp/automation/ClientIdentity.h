// One identifier per installation of the application, kept in the user
// defaults under "Orvane-Client-ID": start-up and the update service's
// requests send it.
#pragma once

#include <string>
#include <string_view>

#include "platform/foundation/UserDefaults.h"

namespace orvane::ClientIdentity {

inline constexpr std::string_view defaultsKey = "Orvane-Client-ID";

// The stored text as stored when it is a UUID; otherwise a new random
// UUID in upper case with hyphens, stored in its place.
std::string loadOrCreate(platform::UserDefaults& defaults);
bool isUUIDText(std::string_view text);

}  // namespace orvane::ClientIdentity
