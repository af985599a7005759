// The legacy (xterm PC-style) sequences of the keys that print no text, and
// of escape, enter, tab and backspace: for each key an ordered list of
// entries, the first whose conditions hold giving the bytes. The conditions
// are the cursor-key and keypad modes, the modifyOtherKeys level and the
// modifiers held.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/input/key.h"
#include "engine/input/trigger.h"

namespace plinket::runtime {

// What an entry needs of a mode: nothing, the mode off, the mode on. The
// modes are application cursor keys, the application keypad and
// modifyOtherKeys level 2.
enum class ModeCondition : uint8_t { any, off, on };

// The entry applies to the binding modifiers `mods` when
// (mods & mods_mask) == mods_value, and, with `mods_some`, some modifier is
// held. '$' in a sequence stands for the xterm modifier parameter
// 1 + shift 1 + alt 2 + ctrl 4 + super 8. `alternate` (empty: none) takes
// the sequence's place in backarrow mode.
struct PcStyleKeyEntry {
  std::string_view sequence;
  std::string_view alternate;
  input::Mods mods_mask = 0;
  input::Mods mods_value = 0;
  bool mods_some = false;
  ModeCondition cursor = ModeCondition::any;
  ModeCondition keypad = ModeCondition::any;
  ModeCondition modify_other_keys = ModeCondition::any;
};

// Empty for keys the table does not hold.
std::span<const PcStyleKeyEntry> pc_style_function_keys(input::Key key);

}  // namespace plinket::runtime
