// A copy of the process environment as name/value pairs, in environment order.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plinket {

struct EnvMap {
  std::vector<std::pair<std::string, std::string>> entries;

  // The value of the first entry named `name`, or null.
  const std::string* get(std::string_view name) const;
  void set(std::string_view name, std::string_view value);
};

// Each entry split at its first "="; an entry without one has an empty value.
EnvMap env_map_from(std::span<char* const> environment);

// Removes `name` keeping the order of the rest; an absent name is no error.
void env_map_remove(EnvMap& map, std::string_view name);

// Removes `name` by moving the last entry into its place.
void env_map_remove_unordered(EnvMap& map, std::string_view name);

}  // namespace plinket
