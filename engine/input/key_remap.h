// The configuration's value of the repeatable key "key-remap": modifiers
// that act as other modifiers inside the terminal, for binding lookup and
// for what programs receive. A source names one modifier of one side, or a
// generic modifier put once per side; one remap applies to an event, the
// earliest entry that matches.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/input/trigger.h"
#include "engine/terminal/containers/indexed_map.h"

namespace plinket::input {

// Source and target codes hold one modifier bit and, for the right-hand
// key, its side bit. `mask` summarises the sources: bits 0-3 the modifiers,
// 4-7 those with the left key remapped, 8-11 those with the right.
struct KeyRemap {
  terminal::IndexedMap<Mods, Mods> entries;
  uint16_t mask = 0;
};

enum class ModifierSide : uint8_t { none, left, right };

struct ModifierAlias {
  uint8_t modifier = 0;  // shift 0, ctrl 1, alt 2, super 3
  ModifierSide side = ModifierSide::none;
};

// "ctrl", "left_ctrl", "right_opt", "_cmd" (no side); InvalidMod.
Result<ModifierAlias> modifier_alias_parse(std::string_view text);

// One "from=to" value, or an absent or empty one that removes every remap;
// InvalidValue or OutOfMemory, leaving the remaps as they were.
Result<void> key_remap_parse(KeyRemap& remap, const Allocator& arena, std::optional<std::string_view> value);

// The entries in their order, the lookup index and the mask; OutOfMemory
// frees what the copy took.
Result<KeyRemap> key_remap_clone(const KeyRemap& remap, const Allocator& allocator);

std::optional<uint32_t> key_remap_get_index(const KeyRemap& remap, Mods source);

Mods key_remap_apply(const KeyRemap& remap, Mods mods);

}  // namespace plinket::input
