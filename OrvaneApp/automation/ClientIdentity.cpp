/*
 * Returns the stored identifier while it has the shape of a UUID, and otherwise stores a new one,
 * so that later calls find it.
 */
#include "OrvaneApp/automation/ClientIdentity.h"

#include <algorithm>
#include <cctype>

#include "OrvaneApp/remote/SSHSession.h"

namespace orvane::ClientIdentity {

bool isUUIDText(std::string_view text) {
  if (text.size() != 36) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    // The hyphens split 32 hex digits into groups of 8, 4, 4, 4 and 12, which makes 36 characters.
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    // The cast matters because isxdigit is undefined for negative char values.
    if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

std::string loadOrCreate(platform::UserDefaults& defaults) {
  if (std::optional<std::string> stored = defaults.string(defaultsKey); stored && isUUIDText(*stored))
    return *stored;
  std::string id = sshSessionUUID();
  std::transform(id.begin(), id.end(), id.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  defaults.set(defaultsKey, platform::DefaultsValue{id});
  return id;
}

}  // namespace orvane::ClientIdentity
