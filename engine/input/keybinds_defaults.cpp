/*
 * Holds the default bindings as a table written with Super chords and translates them once into
 * the chords used on Linux. The result is an array parallel to the table, where an empty element
 * means that the row has no default. Installing the defaults and testing whether a set covers them
 * both read this array, so they agree on which triggers count.
 */
#include "engine/input/keybinds.h"

#include <array>
#include <optional>

namespace plinket::input {
namespace {

// One row of the table. The action stays text until the defaults are installed, and `mods` is the
// chord before translation.
struct DefaultBinding {
  Mods mods;
  TriggerKey key;
  std::string_view action;
  BindingFlags flags;
};

constexpr Mods kNone = 0;
constexpr Mods kS = kModSuper;
constexpr Mods kSS = kModSuper | kModShift;
constexpr Mods kSC = kModSuper | kModCtrl;
constexpr Mods kSA = kModSuper | kModAlt;
constexpr Mods kSCS = kModSuper | kModCtrl | kModShift;
constexpr Mods kSAS = kModSuper | kModAlt | kModShift;
constexpr Mods kSh = kModShift;
constexpr Mods kC = kModCtrl;
constexpr Mods kCS = kModCtrl | kModShift;
constexpr Mods kA = kModAlt;
// Both flag sets used by the table include consumed; the second adds performable.
constexpr BindingFlags kC_ = kBindingConsumed;
constexpr BindingFlags kP_ = kBindingConsumed | kBindingPerformable;

// A character and a physical key are different kinds of trigger key, which is why the digits 1 to
// 8 have a row of each kind.
constexpr TriggerKey u(char32_t c) { return trigger_key_unicode(c); }
constexpr TriggerKey k(Key key) { return trigger_key_physical(key); }

// The order decides which trigger the reverse map keeps for an action.
constexpr DefaultBinding kDefaults[] = {
    {kSS, u(','), "reload_config", kC_},
    {kS, u(','), "open_config:os_open", kC_},
    {kNone, k(Key::copy), "copy_to_clipboard:mixed", kC_},
    {kNone, k(Key::paste), "paste_from_clipboard", kC_},
    {kS, u('c'), "copy_to_clipboard:mixed", kP_},
    {kS, u('v'), "paste_from_clipboard", kP_},
    {kS, u('='), "increase_font_size:1", kC_},
    {kS, u('+'), "increase_font_size:1", kC_},
    {kS, u('-'), "decrease_font_size:1", kC_},
    {kS, u('0'), "reset_font_size", kC_},
    {kSCS, u('j'), "write_screen_file:copy,plain", kC_},
    {kSS, u('j'), "write_screen_file:paste,plain", kC_},
    {kSAS, u('j'), "write_screen_file:open,plain", kC_},
    {kSh, k(Key::arrow_left), "adjust_selection:left", kP_},
    {kSh, k(Key::arrow_right), "adjust_selection:right", kP_},
    {kSh, k(Key::arrow_up), "adjust_selection:up", kP_},
    {kSh, k(Key::arrow_down), "adjust_selection:down", kP_},
    {kSh, k(Key::page_up), "adjust_selection:page_up", kP_},
    {kSh, k(Key::page_down), "adjust_selection:page_down", kP_},
    {kSh, k(Key::home), "adjust_selection:home", kP_},
    {kSh, k(Key::end), "adjust_selection:end", kP_},
    {kCS, k(Key::tab), "previous_tab", kC_},
    {kC, k(Key::tab), "next_tab", kC_},
    {kS, k(Key::digit_1), "goto_tab:1", kC_},
    {kS, u('1'), "goto_tab:1", kC_},
    {kS, k(Key::digit_2), "goto_tab:2", kC_},
    {kS, u('2'), "goto_tab:2", kC_},
    {kS, k(Key::digit_3), "goto_tab:3", kC_},
    {kS, u('3'), "goto_tab:3", kC_},
    {kS, k(Key::digit_4), "goto_tab:4", kC_},
    {kS, u('4'), "goto_tab:4", kC_},
    {kS, k(Key::digit_5), "goto_tab:5", kC_},
    {kS, u('5'), "goto_tab:5", kC_},
    {kS, k(Key::digit_6), "goto_tab:6", kC_},
    {kS, u('6'), "goto_tab:6", kC_},
    {kS, k(Key::digit_7), "goto_tab:7", kC_},
    {kS, u('7'), "goto_tab:7", kC_},
    {kS, k(Key::digit_8), "goto_tab:8", kC_},
    {kS, u('8'), "goto_tab:8", kC_},
    {kS, u('9'), "last_tab", kC_},
    {kS, k(Key::enter), "toggle_fullscreen", kC_},
    {kSS, k(Key::enter), "toggle_split_zoom", kC_},
    {kSS, u('p'), "toggle_command_palette", kC_},
    {kS, u('q'), "quit", kC_},
    {kS, u('k'), "clear_screen", kP_},
    {kS, u('a'), "select_all", kC_},
    {kSS, u('t'), "undo", kP_},
    {kS, u('z'), "undo", kP_},
    {kSS, u('z'), "redo", kP_},
    {kS, k(Key::home), "scroll_to_top", kC_},
    {kS, k(Key::end), "scroll_to_bottom", kC_},
    {kS, k(Key::page_up), "scroll_page_up", kC_},
    {kS, k(Key::page_down), "scroll_page_down", kC_},
    {kS, u('j'), "scroll_to_selection", kP_},
    {kSS, k(Key::arrow_up), "jump_to_prompt:-1", kC_},
    {kSS, k(Key::arrow_down), "jump_to_prompt:1", kC_},
    {kS, u('n'), "new_window", kC_},
    {kS, u('w'), "close_surface", kC_},
    {kSA, u('w'), "close_tab:this", kC_},
    {kSS, u('w'), "close_window", kC_},
    {kSAS, u('w'), "close_all_windows", kC_},
    {kS, u('t'), "new_tab", kC_},
    {kSS, u('['), "previous_tab", kC_},
    {kSS, u(']'), "next_tab", kC_},
    {kS, u('d'), "new_split:right", kC_},
    {kSS, u('d'), "new_split:down", kC_},
    {kS, u('['), "goto_split:previous", kC_},
    {kS, u(']'), "goto_split:next", kC_},
    {kSA, k(Key::arrow_up), "goto_split:up", kC_},
    {kSA, k(Key::arrow_down), "goto_split:down", kC_},
    {kSA, k(Key::arrow_left), "goto_split:left", kC_},
    {kSA, k(Key::arrow_right), "goto_split:right", kC_},
    {kSC, k(Key::arrow_up), "resize_split:up,10", kC_},
    {kSC, k(Key::arrow_down), "resize_split:down,10", kC_},
    {kSC, k(Key::arrow_left), "resize_split:left,10", kC_},
    {kSC, k(Key::arrow_right), "resize_split:right,10", kC_},
    {kSC, u('='), "equalize_splits", kC_},
    {kS, k(Key::arrow_up), "jump_to_prompt:-1", kC_},
    {kS, k(Key::arrow_down), "jump_to_prompt:1", kC_},
    {kS, u('f'), "start_search", kP_},
    {kS, u('e'), "search_selection", kP_},
    {kSS, u('f'), "end_search", kP_},
    {kNone, k(Key::escape), "end_search", kP_},
    {kS, u('g'), "navigate_search:next", kP_},
    {kSS, u('g'), "navigate_search:previous", kP_},
    {kSA, u('i'), "inspector:toggle", kC_},
    {kSC, u('f'), "toggle_fullscreen", kC_},
    {kSS, u('v'), "paste_from_selection", kC_},
    // Kept as written; the escapes are decoded when the text is sent.
    {kS, k(Key::arrow_right), "text:\\x05", kC_},
    {kS, k(Key::arrow_left), "text:\\x01", kC_},
    {kS, k(Key::backspace), "text:\\x15", kC_},
    {kA, k(Key::arrow_left), "esc:b", kC_},
    {kA, k(Key::arrow_right), "esc:f", kC_},
};
// The count is also stated in the description of Keybinds, so adding or removing a row means
// changing both.
static_assert(std::size(kDefaults) == 93);

// Linux's desktop owns Super, and Ctrl alone belongs to the programs, so a
// default written with Super takes Ctrl+Shift, and with Super and Shift or
// Alt, Ctrl+Shift+Alt. A default without Super keeps its chord; of two that
// would meet on one chord the earlier keeps it and the later goes to
// Ctrl+Alt, or has no default when that is held too.
Mods desktop_mods(Mods mods) {
  if ((mods & kModSuper) == 0) return mods;
  // Several chords fall together here: Super and Super+Ctrl both give Ctrl+Shift, while
  // Super+Shift, Super+Alt and Super+Ctrl+Shift all give Ctrl+Shift+Alt. The caller has to settle
  // the clashes that follow.
  Mods out = Mods((mods & ~kModSuper) | kModCtrl | kModShift);
  if ((mods & (kModShift | kModAlt)) != 0) out |= kModAlt;
  return out;
}

using DesktopTriggers = std::array<std::optional<Trigger>, std::size(kDefaults)>;

// Built on the first call and kept until the program ends, so callers may hold the reference.
const DesktopTriggers& desktop_triggers() {
  static const DesktopTriggers triggers = [] {
    DesktopTriggers out{};
    // Looks through the whole array, not just the rows before the current one, because the first
    // pass also fills later rows.
    const auto held = [&](const Trigger& t) {
      for (const auto& taken : out) {
        if (taken && trigger_equal(*taken, t)) return true;
      }
      return false;
    };
    // Rows without Super claim their chords first, wherever they stand in the table. In a single
    // pass, a Super row could take the chord of a row further down. These rows are not compared
    // with each other, so the table itself must not repeat a chord among them.
    for (size_t i = 0; i < std::size(kDefaults); ++i) {
      if ((kDefaults[i].mods & kModSuper) == 0) out[i] = Trigger{kDefaults[i].key, kDefaults[i].mods};
    }
    // The four rows for 'j' show every outcome. Super+Ctrl+Shift comes first and gets
    // Ctrl+Shift+Alt; Super+Shift wants the same and falls back to Ctrl+Alt; Super+Alt+Shift finds
    // both held and stays empty; plain Super gets Ctrl+Shift. Moving a row can therefore change
    // its chord or cost another row its default.
    for (size_t i = 0; i < std::size(kDefaults); ++i) {
      const DefaultBinding& row = kDefaults[i];
      if ((row.mods & kModSuper) == 0) continue;
      for (const Mods mods : {desktop_mods(row.mods), Mods(kModCtrl | kModAlt)}) {
        // The first free candidate wins. If neither is free, the loop ends without a store and the
        // element stays empty.
        if (const Trigger t{row.key, mods}; !held(t)) {
          out[i] = t;
          break;
        }
      }
    }
    return out;
  }();
  return triggers;
}

}  // namespace

bool keybinds_bind_every_default_trigger(const BindingSet& set) {
  for (const auto& trigger : desktop_triggers()) {
    // Rows without a trigger are skipped, as no binding could ever cover them. What the trigger is
    // bound to does not matter, since any binding put on it replaces the default.
    if (trigger && !binding_set_get(set.bindings, *trigger)) return false;
  }
  return true;
}

Result<void> keybinds_install_defaults(Keybinds& keybinds, const Allocator& arena) {
  // Clears the key tables and the remembered table too, not only the root set.
  keybinds = Keybinds{};
  const DesktopTriggers& triggers = desktop_triggers();
  for (size_t i = 0; i < std::size(kDefaults); ++i) {
    const DefaultBinding& row = kDefaults[i];
    // The action of such a row may still be reachable through another row: Super with the up arrow
    // gets no chord, but Super+Shift with the same arrow also jumps to the previous prompt.
    if (!triggers[i]) continue;
    // The texts are static, so the parsed actions may refer into them.
    Result<BindingAction> action = action_parse(row.action);
    // A mistyped action in the table is found only here, at run time, and ends the installation
    // with the earlier rows in place.
    if (!action) return fail(action.error());
    if (auto r = binding_set_put(keybinds.set, arena, *triggers[i], *action, row.flags); !r) return r;
  }
  return {};
}

}  // namespace plinket::input
