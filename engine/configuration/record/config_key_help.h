// The documentation text of each key, for users: what it does, its values,
// its default and where it acts. The whole-configuration writer prints the
// texts as comments; the explain-config action shows one by name. Sixteen
// keys have no text of their own: the key before them covers them.
#pragma once

#include <string_view>

#include "engine/configuration/record/config.h"

namespace plinket::config {

// The key's text, or an empty view with a null pointer when it has none.
std::string_view config_key_help(ConfigKey key);

// The text of the key of that exact name; nothing (null, 0) for an unknown
// name and for a key without a text.
std::string_view config_key_help_text(std::string_view name);

}  // namespace plinket::config
