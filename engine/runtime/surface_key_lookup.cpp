/*
 * Turns a key event into the one binding it selects. The event is tried as a series of triggers
 * against one set at a time, and the sets come either from a pending sequence or from the table
 * stack down to the root set. Callers apply the remapping first, since the lookups take the
 * event's modifiers as they stand. Hits are pointers into the set, which the flag and action
 * helpers read in place, and the surface is only read.
 */
#include "engine/runtime/surface_key_lookup.h"

#include <algorithm>

#include "engine/input/key_remap.h"
#include "engine/runtime/key_text.h"
#include "engine/runtime/surface_derived_config.h"

namespace plinket::runtime {

// Keys and values are parallel arrays, so the one position found gives both halves of the hit.
std::optional<BindingHit> binding_set_get_trigger(const input::BindingSet& set,
                                                  const input::Trigger& trigger) {
  std::optional<uint32_t> position = input::binding_set_get(set.bindings, trigger);
  if (!position) return std::nullopt;
  return BindingHit{&terminal::indexed_map_keys(set.bindings)[*position],
                    &terminal::indexed_map_values(set.bindings)[*position]};
}

// For super with the text "§" and the unshifted codepoint k, the physical key and § are tried
// first, so a binding on super+k is found by the third lookup.
std::optional<BindingHit> binding_set_get_event(const input::BindingSet& set, const KeyEvent& event) {
  const input::Mods mods = key_event_binding_mods(event);
  auto try_key = [&](input::TriggerKey key, input::Mods with) {
    return binding_set_get_trigger(set, input::Trigger{key, with});
  };
  if (auto hit = try_key(input::trigger_key_physical(event.key), mods)) return hit;
  if (std::optional<uint32_t> codepoint = key_text_single_codepoint(event.text)) {
    if (auto hit = try_key(input::trigger_key_unicode(*codepoint), mods)) return hit;
  }
  // Zero stands for no unshifted codepoint and must not be looked up as a codepoint of its own.
  if (event.unshifted_codepoint != 0) {
    if (auto hit = try_key(input::trigger_key_unicode(event.unshifted_codepoint), mods)) return hit;
  }
  constexpr input::TriggerKey kCatchAll{input::TriggerKeyTag::catch_all, 0};
  if (auto hit = try_key(kCatchAll, mods)) return hit;
  // Without modifiers this lookup would only repeat the one above.
  if (mods != 0) return try_key(kCatchAll, 0);
  return std::nullopt;
}

input::BindingFlags binding_value_flags(const input::BindingValue& value) {
  switch (value.tag) {
    case input::BindingValueTag::leader:
      return input::kBindingConsumed;
    case input::BindingValueTag::leaf:
      return value.leaf.flags & input::kBindingFlagMask;
    case input::BindingValueTag::leaf_chained:
      return value.chain.flags & input::kBindingFlagMask;
  }
  return 0;
}

// A leaf's span points at the action inside the value and a chain's at its list, so the span must
// not outlive the binding.
std::span<const input::BindingAction> binding_value_actions(const input::BindingValue& value) {
  switch (value.tag) {
    case input::BindingValueTag::leader:
      return {};
    case input::BindingValueTag::leaf:
      return {&value.leaf.action, 1};
    case input::BindingValueTag::leaf_chained:
      return {value.chain.actions, value.chain.count};
  }
  return {};
}

bool binding_value_has_action(const input::BindingValue& value, input::BindingActionKind kind) {
  return std::ranges::any_of(binding_value_actions(value),
                             [kind](const input::BindingAction& action) { return action.kind == kind; });
}

KeyEvent surface_key_remap(const Surface& surface, const KeyEvent& event) {
  KeyEvent remapped = event;
  remapped.mods = input::key_remap_apply(surface_config(surface).key_remap, event.mods);
  return remapped;
}

namespace {

template <class Find>
std::optional<SurfaceBindingHit> find_in_tables(const Surface& surface, Find&& find) {
  const KeyTableStack& tables = surface.keys.tables;
  // The index is tested before it is decremented: a length of 2 visits 1, then 0, and an empty
  // stack goes straight to the root set.
  for (uint32_t i = tables.len; i-- > 0;) {
    if (std::optional<BindingHit> hit = find(*tables.items[i].set)) return SurfaceBindingHit{*hit, i};
  }
  if (std::optional<BindingHit> hit = find(surface_config(surface).keybind.set)) {
    return SurfaceBindingHit{*hit, std::nullopt};
  }
  return std::nullopt;
}

}  // namespace

std::optional<SurfaceBindingHit> surface_key_find_in_tables(const Surface& surface, const KeyEvent& event) {
  return find_in_tables(surface,
                        [&](const input::BindingSet& set) { return binding_set_get_event(set, event); });
}

std::optional<SurfaceBindingHit> surface_key_find_trigger_in_tables(const Surface& surface,
                                                                    const input::Trigger& trigger) {
  return find_in_tables(surface,
                        [&](const input::BindingSet& set) { return binding_set_get_trigger(set, trigger); });
}

std::optional<SurfaceBindingHit> surface_key_find(const Surface& surface, const KeyEvent& event) {
  if (surface.keys.sequence_set == nullptr) return surface_key_find_in_tables(surface, event);
  std::optional<BindingHit> hit = binding_set_get_event(*surface.keys.sequence_set, event);
  // There is no fallback to the tables: an empty result tells the caller that the key does not
  // continue the sequence.
  if (!hit) return std::nullopt;
  return SurfaceBindingHit{*hit, std::nullopt};
}

// Text is left out, so a release without text still equals its press, while a change of modifiers
// in between makes the two differ.
KeyTriggerIdentity key_event_trigger_identity(const KeyEvent& event) {
  return {event.key, event.unshifted_codepoint, key_event_binding_mods(event)};
}

bool key_is_modifier(input::Key key) {
  using input::Key;
  switch (key) {
    case Key::alt_left:
    case Key::alt_right:
    case Key::control_left:
    case Key::control_right:
    case Key::meta_left:
    case Key::meta_right:
    case Key::shift_left:
    case Key::shift_right:
      return true;
    default:
      return false;
  }
}

}  // namespace plinket::runtime
