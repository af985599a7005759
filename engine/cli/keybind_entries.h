// The rows of the +list-keybinds table: a binding set, whose key sequences
// are nested sets behind leader triggers, flattened into one entry per
// reachable action or chain of actions, with the display width of the
// widest sequence so that every row's action column lines up.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/config/values/list.h"
#include "engine/input/binding_set.h"
#include "engine/tui/tui_window.h"

namespace plinket::cli {

// One step of a key sequence; the chain runs from the first key pressed.
struct TriggerNode {
  TriggerNode* next = nullptr;
  input::Trigger trigger;
};

// `triggers` is never null. A leaf's action is a copy; a chain's actions
// are the set's own list.
struct KeybindEntry {
  std::optional<std::string_view> table_name;
  TriggerNode* triggers = nullptr;
  std::span<const input::BindingAction> actions;
};

// `max_width`: the widest sequence as the table draws it, separators
// included.
struct KeybindEntryList {
  config::List<KeybindEntry> entries;
  uint16_t max_width = 0;
};

// Everything comes from `arena` and is never freed one by one; entries have
// no table name. Measured with the window's screen's width method.
Result<KeybindEntryList> keybind_entries_collect(const Allocator& arena, const input::BindingSet& set,
                                                 const tui::TuiWindow& window);

// The main set's entries first, then the tables by name; longer sequences,
// then more modifiers, then larger modifier sets, then smaller keys first.
bool keybind_entry_less_than(const KeybindEntry& a, const KeybindEntry& b);

// The key of a trigger as drawn: a physical key's name, the codepoint's
// UTF-8 (in `utf8`), or "catch_all".
std::string_view keybind_key_text(const input::Trigger& trigger, std::span<char, 4> utf8);

// The modifier labels in the order drawn: the label (five columns) and its
// palette colour.
struct KeybindModLabel {
  input::Mods mod;
  std::string_view label;
  uint8_t color;
};
inline constexpr KeybindModLabel kKeybindModLabels[] = {
    {input::kModSuper, "super", 1},
    {input::kModCtrl, "ctrl ", 2},
    {input::kModAlt, "alt  ", 3},
    {input::kModShift, "shift", 4},
};
inline constexpr std::string_view kKeybindModSeparator = " + ";
inline constexpr std::string_view kKeybindChainSeparator = "  >  ";

}  // namespace plinket::cli
