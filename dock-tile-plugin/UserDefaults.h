// A read-only view of one of the application's user-defaults domains.
//
// The application keeps each domain as one JSON file,
// <config home>/orvane/<domain>.json, an object from key to a typed value:
// {"appIcon": {"string": "braille"}} (the other types are "data", "integer",
// "real", "boolean" and "date"). The helper only reads it, with this reader of
// its own, and never writes it.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::docktile {

class UserDefaults {
 public:
  // None when the suite name cannot name a domain file; a missing, unreadable
  // or malformed file opens as an empty domain.
  static std::optional<UserDefaults> open(std::string_view suiteName,
                                          const std::filesystem::path& configHome);

  // The value under the key when it is stored as a string.
  std::optional<std::string> string(std::string_view key) const;

 private:
  UserDefaults() = default;
  std::map<std::string, std::string, std::less<>> strings_;
};

}  // namespace orvane::docktile
