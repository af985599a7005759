/*
 * Reads lines such as "ctrl=super" into a map from one sided modifier to another, and applies that
 * map to the modifiers of a key event. A source named without a side is stored as two entries,
 * left and right. A mask kept beside the map records which modifiers and sides have an entry, so
 * that applying can leave early; parsing updates both together, and a clone copies both.
 */
#include "engine/input/key_remap.h"

namespace plinket::input {
namespace {

struct ModifierName {
  std::string_view name;
  uint8_t modifier;
};

// The number is the modifier's bit position in Mods: shift 0, ctrl 1, alt 2, super 3. Matching is
// exact, so "Ctrl" is not found.
constexpr ModifierName kModifierNames[] = {
    {"shift", 0}, {"ctrl", 1}, {"alt", 2}, {"super", 3}, {"cmd", 3}, {"command", 3}, {"opt", 2}, {"option", 2}, {"control", 1},
};

constexpr Mods left_code(uint8_t modifier) { return static_cast<Mods>(1u << modifier); }
// The side bits lie six above the modifier bits, and a set bit means right: left ctrl is 0x02,
// right ctrl 0x82.
constexpr Mods side_bit(uint8_t modifier) { return static_cast<Mods>(0x40u << modifier); }
constexpr Mods right_code(uint8_t modifier) { return left_code(modifier) | side_bit(modifier); }

// Puts or replaces one entry; gives what the source mapped to before.
Result<std::optional<Mods>> put_entry(KeyRemap& remap, const Allocator& arena, Mods source, Mods target) {
  Result<terminal::IndexedMapPut> put = terminal::indexed_map_get_or_put(remap.entries, arena, source);
  if (!put) return fail(put.error() == Error::OutOfMemory ? Error::OutOfMemory : Error::InvalidValue);
  Mods& slot = terminal::indexed_map_values(remap.entries)[put->position];
  // The old target has to be read before the slot is overwritten, since the caller needs it to
  // undo a failed line.
  std::optional<Mods> before = put->existed ? std::optional<Mods>(slot) : std::nullopt;
  slot = target;
  return before;
}

}  // namespace

Result<ModifierAlias> modifier_alias_parse(std::string_view text) {
  ModifierAlias alias;
  std::string_view name = text;
  // Splits at the first underscore: "left_ctrl" gives side "left" and name "ctrl". Text before it
  // that is neither side fails at once.
  if (size_t underscore = text.find('_'); underscore != std::string_view::npos) {
    name = text.substr(underscore + 1);
    if (underscore > 0) {
      std::string_view side = text.substr(0, underscore);
      if (side == "left") {
        alias.side = ModifierSide::left;
      } else if (side == "right") {
        alias.side = ModifierSide::right;
      } else {
        return fail(Error::InvalidMod);
      }
    }
  }
  for (const ModifierName& known : kModifierNames) {
    if (known.name == name) {
      alias.modifier = known.modifier;
      return alias;
    }
  }
  return fail(Error::InvalidMod);
}

Result<void> key_remap_parse(KeyRemap& remap, const Allocator& arena, std::optional<std::string_view> value) {
  if (!value || value->empty()) {
    // Eight sources at most: the map never grows a lookup index that a
    // count of zero would leave stale.
    remap.entries.count = 0;
    remap.mask = 0;
    return {};
  }
  size_t equal = value->find('=');
  if (equal == std::string_view::npos) return fail(Error::InvalidValue);
  Result<ModifierAlias> to = modifier_alias_parse(value->substr(equal + 1));
  if (!to) return fail(Error::InvalidValue);
  Result<ModifierAlias> from = modifier_alias_parse(value->substr(0, equal));
  if (!from) return fail(Error::InvalidValue);
  // A target without a side counts as left, so "ctrl=super" maps to 0x08 and "ctrl=right_super" to
  // 0x208.
  Mods target = to->side == ModifierSide::right ? right_code(to->modifier) : left_code(to->modifier);

  uint8_t modifier = from->modifier;
  // Without a side both flags are true, and the line fills two entries.
  bool left = from->side != ModifierSide::right;
  bool right = from->side != ModifierSide::left;
  std::optional<Mods> left_before;
  if (left) {
    Result<std::optional<Mods>> put = put_entry(remap, arena, left_code(modifier), target);
    if (!put) return fail(put.error());
    left_before = *put;
  }
  if (right) {
    if (Result<std::optional<Mods>> put = put_entry(remap, arena, right_code(modifier), target); !put) {
      // Undo the left half so that a failed line changes nothing.
      if (left) {
        uint32_t at = *terminal::indexed_map_find(remap.entries, left_code(modifier));
        if (left_before) {
          terminal::indexed_map_values(remap.entries)[at] = *left_before;
        } else {
          terminal::indexed_map_ordered_remove(remap.entries, arena, at);
        }
      }
      return fail(put.error());
    }
  }
  // Done only after the puts have succeeded, so a failed line leaves the mask untouched. Bits 0 to
  // 3 hold the modifier, 4 to 7 its left side, 8 to 11 its right: "ctrl=super" adds 0x222.
  remap.mask |= left_code(modifier);
  if (left) remap.mask |= static_cast<uint16_t>(0x10u << modifier);
  if (right) remap.mask |= static_cast<uint16_t>(0x100u << modifier);
  return {};
}

Result<KeyRemap> key_remap_clone(const KeyRemap& remap, const Allocator& allocator) {
  KeyRemap copy;
  copy.mask = remap.mask;
  if (!terminal::indexed_map_reserve(copy.entries, allocator, remap.entries.count)) {
    // A failed reserve may have left something in the copy, which is released before the error
    // goes out.
    terminal::indexed_map_deinit(copy.entries, allocator);
    return fail(Error::OutOfMemory);
  }
  auto sources = terminal::indexed_map_keys(remap.entries);
  auto targets = terminal::indexed_map_values(remap.entries);
  // Room was reserved: no put allocates.
  for (uint32_t i = 0; i < remap.entries.count; ++i) {
    (void)terminal::indexed_map_put(copy.entries, allocator, sources[i], targets[i]);
  }
  return copy;
}

std::optional<uint32_t> key_remap_get_index(const KeyRemap& remap, Mods source) {
  return terminal::indexed_map_find(remap.entries, source);
}

Mods key_remap_apply(const KeyRemap& remap, Mods mods) {
  // A quick test against the mask: unless a held modifier is mapped on the side it is held, the
  // map is not walked.
  bool candidate = false;
  for (uint8_t modifier = 0; modifier < 4 && !candidate; ++modifier) {
    if ((mods & remap.mask & left_code(modifier)) == 0) continue;
    unsigned side_group = (mods & side_bit(modifier)) != 0 ? 0x100u : 0x10u;
    candidate = (remap.mask & (side_group << modifier)) != 0;
  }
  if (!candidate) return mods;
  auto sources = terminal::indexed_map_keys(remap.entries);
  auto targets = terminal::indexed_map_values(remap.entries);
  for (uint32_t i = 0; i < remap.entries.count; ++i) {
    Mods source = sources[i];
    Mods modifier_bit = source & 0xF;
    Mods side = static_cast<Mods>(modifier_bit << 6);
    // The side must match too, so an entry for left ctrl ignores right ctrl.
    if ((mods & modifier_bit) != 0 && (mods & side) == (source & side)) {
      // The first match ends the walk, so one modifier is replaced and its target is not mapped
      // again. With "ctrl=super", shift and right ctrl (0x83) lose 0x82 and gain 0x08, giving
      // 0x09.
      return static_cast<Mods>((mods & ~source) | targets[i]);
    }
  }
  return mods;
}

}  // namespace plinket::input
