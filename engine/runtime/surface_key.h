// A key event on a surface: its modifiers remapped, looked up in the
// pending key sequence, the active key tables and the root binding set;
// a binding's actions performed, or the key's side effects (keyboard lock,
// pointer hiding and shape) run and its encoding sent to the program.
// Every event is recorded for an attached inspector.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/base/error.h"
#include "engine/input/binding_set.h"
#include "engine/runtime/key_event.h"

namespace plinket::runtime {

struct Surface;

enum class KeyResult : uint8_t { ignored = 0, consumed = 1, closed = 2 };

// Also called with synthetic releases when the surface loses focus.
Result<KeyResult> surface_key_callback(Surface& surface, const KeyEvent& event);

// Whether the key would trigger a binding now, with that binding's flags
// (a leader's are consumed); changes nothing.
std::optional<input::BindingFlags> surface_key_is_binding(const Surface& surface, const KeyEvent& event);

// What a focus loss must release, forgotten once taken.
std::optional<KeyEvent> surface_take_last_key(Surface& surface);

}  // namespace plinket::runtime
