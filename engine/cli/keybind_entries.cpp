/*
 * Flattens a tree of key bindings into rows for a table, finds the widest trigger text, and
 * defines the order of the rows. keybind_entries_collect recurses into leaders, so a row carries a
 * linked chain of triggers from the first key pressed to the last. Nodes and copied actions come
 * from the arena and are not freed here, even on failure, so the arena must outlive the rows.
 * keybind_entry_less_than only compares; sorting is left to the caller.
 */
#include "engine/cli/keybind_entries.h"

#include <array>
#include <bit>

#include "engine/config/values/utf8.h"
#include "engine/tui/text_width.h"

namespace plinket::cli {

namespace {

// Other bits in a trigger's mods are masked out of the count, but they still take part when mods
// are compared directly.
constexpr input::Mods kCountedMods = input::kModShift | input::kModCtrl | input::kModAlt | input::kModSuper;

// The trigger as the table draws it, measured.
uint16_t trigger_width(const input::Trigger& trigger, tui::TuiWidthMethod method) {
  uint16_t width = 0;
  for (const KeybindModLabel& label : kKeybindModLabels) {
    if ((trigger.mods & label.mod) == 0) continue;
    // Each modifier brings its own separator, and the key comes last without one. With a label 4
    // columns wide, a separator of 3 and the key "a", the width is 4 + 3 + 1 = 8.
    width = uint16_t(width + tui::text_display_width(label.label, method) +
                     tui::text_display_width(kKeybindModSeparator, method));
  }
  std::array<char, 4> utf8;
  return uint16_t(width + tui::text_display_width(keybind_key_text(trigger, utf8), method));
}

Result<TriggerNode*> make_node(const Allocator& arena, const input::Trigger& trigger, TriggerNode* next) {
  auto* node = arena.create<TriggerNode>();
  if (node == nullptr) return fail(Error::OutOfMemory);
  node->trigger = trigger;
  node->next = next;
  return node;
}

Result<void> append_entry(KeybindEntryList& list, const Allocator& arena, TriggerNode* node,
                          std::span<const input::BindingAction> actions) {
  return config::list_append(list.entries, arena, KeybindEntry{std::nullopt, node, actions});
}

// catch_all gets the largest int32_t, so it sorts after ordinary keys, which compare by their raw
// number.
int32_t key_order(const input::Trigger& trigger) {
  if (trigger.key.tag == input::TriggerKeyTag::catch_all) return 0x7FFFFFFF;
  return int32_t(trigger.key.value);
}

int chain_length(const TriggerNode* node) {
  int n = 0;
  for (; node != nullptr; node = node->next) ++n;
  return n;
}

// Modifiers are added up over the whole chain: ctrl+shift+a followed by ctrl+b counts 3.
int chain_mod_count(const TriggerNode* node) {
  int n = 0;
  for (; node != nullptr; node = node->next) n += std::popcount(unsigned(node->trigger.mods & kCountedMods));
  return n;
}

}  // namespace

// For a unicode key the view points into the caller's `utf8`, so it is valid only while that
// buffer lives and is unchanged. Four bytes hold the UTF-8 form of any code point.
std::string_view keybind_key_text(const input::Trigger& trigger, std::span<char, 4> utf8) {
  switch (trigger.key.tag) {
    case input::TriggerKeyTag::physical: return input::key_name(static_cast<input::Key>(trigger.key.value));
    case input::TriggerKeyTag::unicode: return {utf8.data(), config::utf8_encode(trigger.key.value, utf8.data())};
    case input::TriggerKeyTag::catch_all: return "catch_all";
  }
  return {};
}

Result<KeybindEntryList> keybind_entries_collect(const Allocator& arena, const input::BindingSet& set,
                                                 const tui::TuiWindow& window) {
  const tui::TuiWidthMethod method = window.screen->width_method;
  KeybindEntryList list;
  std::span<const input::Trigger> triggers = terminal::indexed_map_keys(set.bindings);
  std::span<const input::BindingValue> values = terminal::indexed_map_values(set.bindings);
  for (size_t i = 0; i < triggers.size(); ++i) {
    const uint16_t width = trigger_width(triggers[i], method);
    const input::BindingValue& value = values[i];
    if (value.tag == input::BindingValueTag::leader) {
      auto nested = keybind_entries_collect(arena, *value.leader, window);
      if (!nested) return fail(nested.error());
      for (KeybindEntry& entry : nested->entries.span()) {
        // The leader's trigger goes in front of the nested chain: ctrl+a over the rows "b" and "c,
        // d" gives "ctrl+a, b" and "ctrl+a, c, d". Each row gets a node of its own.
        auto node = make_node(arena, triggers[i], entry.triggers);
        if (!node) return fail(node.error());
        entry.triggers = *node;
        if (auto r = config::list_append(list.entries, arena, entry); !r) return fail(r.error());
      }
      // A leader 6 wide over nested rows at most 9 wide needs 15 plus the separator. Deeper
      // nesting adds its share at each level of the recursion.
      list.max_width = std::max<uint16_t>(list.max_width, uint16_t(width + nested->max_width + kKeybindChainSeparator.size()));
      continue;
    }
    auto node = make_node(arena, triggers[i], nullptr);
    if (!node) return fail(node.error());
    std::span<const input::BindingAction> actions;
    if (value.tag == input::BindingValueTag::leaf) {
      // A leaf's action is copied into the arena and shown as a span of one. A chain's actions are
      // borrowed from the set instead, so the set must stay alive and unchanged while the rows are
      // in use.
      auto* copy = arena.create<input::BindingAction>(value.leaf.action);
      if (copy == nullptr) return fail(Error::OutOfMemory);
      actions = {copy, 1};
    } else {
      actions = {value.chain.actions, value.chain.count};
    }
    if (auto r = append_entry(list, arena, *node, actions); !r) return fail(r.error());
    list.max_width = std::max(list.max_width, width);
  }
  return list;
}

// Rows without a table name come first, then tables by name. Within a table, longer chains come
// first, then chains with more modifiers, so a two-key chain precedes a single key however many
// modifiers that has.
bool keybind_entry_less_than(const KeybindEntry& a, const KeybindEntry& b) {
  if (a.table_name.has_value() != b.table_name.has_value()) return !a.table_name.has_value();
  if (a.table_name && *a.table_name != *b.table_name) return *a.table_name < *b.table_name;
  if (int la = chain_length(a.triggers), lb = chain_length(b.triggers); la != lb) return la > lb;
  if (int ma = chain_mod_count(a.triggers), mb = chain_mod_count(b.triggers); ma != mb) return ma > mb;
  // The chains are equally long from here on, so both pointers run out together. The first pair
  // with different modifiers decides, the higher raw value first.
  for (auto *x = a.triggers, *y = b.triggers; x != nullptr && y != nullptr; x = x->next, y = y->next) {
    if (x->trigger.mods != y->trigger.mods) return x->trigger.mods > y->trigger.mods;
  }
  for (auto *x = a.triggers, *y = b.triggers; x != nullptr && y != nullptr; x = x->next, y = y->next) {
    const int32_t kx = key_order(x->trigger), ky = key_order(y->trigger);
    // The first differing key decides, the smaller first. The last pair returns even when equal,
    // and then `<` is false both ways, as a strict ordering for sorting requires.
    if (kx != ky || x->next == nullptr || y->next == nullptr) return kx < ky;
  }
  // Only two empty chains get here, and they count as equal.
  return false;
}

}  // namespace plinket::cli
