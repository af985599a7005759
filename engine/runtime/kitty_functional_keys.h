// The kitty keyboard protocol's escape codes of the keys that print no
// text (its table of functional keys, with the same numbers): the code and
// the final byte of each, and which keys are modifier keys, reported only
// when the program asks for all keys.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/input/key.h"

namespace plinket::runtime {

struct KittyFunctionalKey {
  input::Key key;
  uint32_t code;
  char final;  // 'u', '~' or a letter
  bool modifier_key;
};

std::optional<KittyFunctionalKey> kitty_functional_key(input::Key key);

}  // namespace plinket::runtime
