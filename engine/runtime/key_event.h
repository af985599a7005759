// The engine's key event: what a host's plinket_input_key_s becomes before
// the binding lookup, the key encoder and the inspector's key ring see it.
// The text is borrowed from the host's record for the length of the call.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/base/error.h"
#include "engine/input/key.h"
#include "engine/input/trigger.h"
#include "engine/plinket.h"

namespace plinket::runtime {

enum class KeyAction : uint32_t { release = 0, press = 1, repeat = 2 };

// The unshifted codepoint is 0 (none) or below 0x200000.
struct KeyEvent {
  std::string_view text;
  KeyAction action = KeyAction::press;
  input::Key key = input::Key::unidentified;
  uint32_t unshifted_codepoint = 0;
  input::Mods mods = 0;
  input::Mods consumed_mods = 0;
  bool composing = false;
};

// The low four bits: the modifiers a trigger names.
inline constexpr input::Mods kBindingMods =
    input::kModShift | input::kModCtrl | input::kModAlt | input::kModSuper;

inline input::Mods key_event_binding_mods(const KeyEvent& event) { return event.mods & kBindingMods; }

// InvalidValue for an action other than release, press and repeat.
Result<KeyEvent> key_event_from_c(const plinket_input_key_s& key);

}  // namespace plinket::runtime
