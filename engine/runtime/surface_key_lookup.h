// Which binding a key event selects: the triggers an event can match, tried
// in order in one binding set, and the sets a surface searches (a pending
// key sequence alone, else its active key tables from the top, then the
// configuration's root set). Also the modifier remapping applied before.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "engine/input/binding_set.h"
#include "engine/runtime/key_event.h"
#include "engine/runtime/surface.h"

namespace plinket::runtime {

struct SurfaceDerivedConfig;

// Both point into the set's bindings, valid while the set is unchanged.
struct BindingHit {
  const input::Trigger* trigger = nullptr;
  const input::BindingValue* value = nullptr;
};

// Where a surface found its hit: a key table's position on the stack, or
// none for the sequence set and the root set.
struct SurfaceBindingHit {
  BindingHit hit;
  std::optional<uint32_t> table;
};

std::optional<BindingHit> binding_set_get_trigger(const input::BindingSet& set,
                                                  const input::Trigger& trigger);

// The physical key, the text's one codepoint, the unshifted codepoint,
// the catch-all, then the catch-all without modifiers; the first hit wins.
std::optional<BindingHit> binding_set_get_event(const input::BindingSet& set, const KeyEvent& event);

// A leader's flags are consumed alone.
input::BindingFlags binding_value_flags(const input::BindingValue& value);

// A leaf's one action or a chain's list; a leader has none.
std::span<const input::BindingAction> binding_value_actions(const input::BindingValue& value);

bool binding_value_has_action(const input::BindingValue& value, input::BindingActionKind kind);

// The event's modifiers after "key-remap"; consumed modifiers are left.
KeyEvent surface_key_remap(const Surface& surface, const KeyEvent& event);

// The active key tables from the top, then the root set; the first set
// with a hit decides.
std::optional<SurfaceBindingHit> surface_key_find_in_tables(const Surface& surface, const KeyEvent& event);
std::optional<SurfaceBindingHit> surface_key_find_trigger_in_tables(const Surface& surface,
                                                                    const input::Trigger& trigger);

// The sequence set alone while a sequence is pending, else the tables.
std::optional<SurfaceBindingHit> surface_key_find(const Surface& surface, const KeyEvent& event);

// The trigger identity a consumed press leaves for its release.
KeyTriggerIdentity key_event_trigger_identity(const KeyEvent& event);

// The modifier keys themselves (alt, control, meta, shift, either side).
bool key_is_modifier(input::Key key);

}  // namespace plinket::runtime
