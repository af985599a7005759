// The environment variables a configuration adds for launched commands: an
// ordered map in which each name appears once and keeps its first place.
#pragma once

#include <optional>
#include <string_view>

#include "engine/base/error.h"
#include "engine/config/values/list.h"
#include "engine/config/values/value_text.h"

namespace plinket::config {

// Names and values NUL-terminated in the arena.
struct EnvEntry {
  std::string_view name;
  std::string_view value;
};

struct ConfigEnv {
  List<EnvEntry> entries;
};

// The value of `name`, compared case-sensitively.
std::optional<std::string_view> config_env_get(const ConfigEnv& env, std::string_view name);

// NAME=VALUE, both trimmed of ASCII whitespace; an empty VALUE removes the
// name. Absent or no "=": ValueRequired; empty: empties the map.
Result<void> parse_env_entry(ConfigEnv& env, const Allocator& arena, ValueText text);

}  // namespace plinket::config
