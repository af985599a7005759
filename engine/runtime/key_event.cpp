#include "engine/runtime/key_event.h"

#include <cstring>

#include "engine/runtime/native_key_code.h"

namespace plinket::runtime {

Result<KeyEvent> key_event_from_c(const plinket_input_key_s& key) {
  if (key.action > static_cast<uint32_t>(KeyAction::repeat)) return fail(Error::InvalidValue);
  // Only the low bit counts, and a C bool holding another value must not be
  // read as a C++ bool.
  uint8_t composing = 0;
  std::memcpy(&composing, &key.composing, 1);
  return KeyEvent{
      .text = key.text == nullptr ? std::string_view{} : std::string_view{key.text},
      .action = static_cast<KeyAction>(key.action),
      .key = native_key_code_key(key.keycode),
      .unshifted_codepoint = key.unshifted_codepoint < 0x200000 ? key.unshifted_codepoint : 0,
      .mods = static_cast<input::Mods>(key.mods & 0xFFFF),
      .consumed_mods = static_cast<input::Mods>(key.consumed_mods & 0xFFFF),
      .composing = (composing & 1) != 0,
  };
}

}  // namespace plinket::runtime
