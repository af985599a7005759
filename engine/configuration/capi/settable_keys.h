// The keys a host may set, read back and keep in a snapshot: the keys of
// the application's settings, and the pictures (background image, custom
// shaders), the grapheme width method and the update settings an imported
// file may carry.
// "scrollback-limit" is an old name that the key table knows only through
// its compatibility handler.
#pragma once

#include <span>
#include <string_view>

#include "engine/configuration/record/config.h"

namespace plinket::config {

struct SettableKey {
  std::string_view name;
  ConfigKey value;  // the field the name reads back
};

std::span<const SettableKey> settable_keys();

// The entry of that exact name, or null.
const SettableKey* settable_key_find(std::string_view name);

// The key of an argument "--key=value" or "--key": what stands between
// "--" and the first "="; the whole argument is a settable key's.
bool settable_argument(std::string_view argument);

}  // namespace plinket::config
