// The character printed on a key of a US keyboard: the base-layout key of
// the kitty keyboard protocol and the control-character candidate of the
// legacy encoding, whatever layout the user types with.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/input/key.h"

namespace plinket::runtime {

// None for keys that print nothing (arrows, function keys, modifiers ...).
std::optional<uint8_t> key_ascii(input::Key key);

}  // namespace plinket::runtime
