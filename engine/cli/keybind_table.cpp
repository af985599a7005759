/*
 * Collects the rows of the main set and the key tables, sorts them, and draws and prints them one
 * at a time through the same window. cli_inline_print calls print_rows with the open terminal; a
 * Rows value carries the input in and the "no width" answer out, while errors travel as Results.
 * The entries live in one arena for the whole run and each row's texts in a second one, which may
 * be emptied only after the screen is printed, because the cells borrow those texts.
 */
#include "engine/cli/keybind_table.h"

#include <algorithm>
#include <array>

#include "engine/cli/cli_inline.h"
#include "engine/config/values/arena.h"
#include "engine/input/action_format.h"
#include "engine/tui/text_width.h"
#include "engine/tui/tui_print_screen.h"

namespace plinket::cli {

namespace {

using tui::TuiSegment;
using tui::TuiStyle;

constexpr TuiStyle fg(uint8_t index) { return TuiStyle{.fg = tui::tui_color_index(index)}; }
constexpr TuiStyle kDim{.dim = true};
constexpr TuiStyle kTablePrefix = fg(8);
constexpr TuiStyle kChainSeparator{.fg = tui::tui_color_index(6), .bold = true};
constexpr TuiStyle kParameter = fg(5);

// Segments of one row; the row's texts live in the arena.
struct Segments {
  config::List<TuiSegment> list;
  // A reference, so the allocator has to outlive the segments.
  const Allocator& arena;
};

// Stores the view it is given, so the text must live until the row is printed: a constant, a name
// owned by the keybinds, or memory from the arena.
Result<void> push(Segments& segments, std::string_view text, TuiStyle style = {}) {
  return config::list_append(segments.list, segments.arena, TuiSegment{text, style, {}});
}

Result<void> push_trigger(Segments& segments, const input::Trigger& trigger) {
  // The label table sets the order, not the way the binding was written: shift+ctrl+a is drawn as
  // "ctrl  + shift + a".
  for (const KeybindModLabel& label : kKeybindModLabels) {
    if ((trigger.mods & label.mod) == 0) continue;
    if (auto r = push(segments, label.label, fg(label.color)); !r) return r;
    if (auto r = push(segments, kKeybindModSeparator); !r) return r;
  }
  // The key's text may point into this buffer, so it comes from the arena; a local array would be
  // gone before the row is drawn. Four bytes hold the longest UTF-8 sequence.
  std::span<char> utf8 = segments.arena.alloc_array<char>(4);
  if (utf8.empty()) return fail(Error::OutOfMemory);
  return push(segments, keybind_key_text(trigger, std::span<char, 4>(utf8.data(), 4)));
}

// Ctrl+a followed by n in the table "vim" gives "vim/ctrl  + a  >  n". The prefix appears once,
// before the first trigger.
Result<void> push_chord(Segments& segments, const KeybindEntry& entry) {
  if (entry.table_name) {
    if (auto r = push(segments, *entry.table_name, kTablePrefix); !r) return r;
    if (auto r = push(segments, "/", kTablePrefix); !r) return r;
  }
  for (const TriggerNode* node = entry.triggers; node != nullptr; node = node->next) {
    if (node != entry.triggers) {
      if (auto r = push(segments, kKeybindChainSeparator, kChainSeparator); !r) return r;
    }
    if (auto r = push_trigger(segments, node->trigger); !r) return r;
  }
  return {};
}

// An action's text, formatted into the arena.
Result<std::string_view> format_action(const Allocator& arena, const input::BindingAction& action) {
  // The writer is not freed here, since the returned view points into its storage; that memory
  // goes when the row's arena is emptied.
  ByteWriterGrowing text(arena);
  if (auto r = input::action_format(action, text.writer); !r) return fail(r.error());
  return byte_writer_growing_text(text);
}

Result<void> push_actions(Segments& segments, const KeybindEntry& entry) {
  for (size_t i = 0; i < entry.actions.size(); ++i) {
    if (i > 0) {
      if (auto r = push(segments, ", ", kDim); !r) return r;
    }
    auto text = format_action(segments.arena, entry.actions[i]);
    if (!text) return fail(text.error());
    // Only the first colon splits: "goto_tab:1" becomes a plain "goto_tab", a dim ":" and a
    // coloured "1", and further colons stay inside the parameter. Without a colon the whole text
    // is one plain segment.
    const size_t colon = text->find(':');
    if (colon == std::string_view::npos) {
      if (auto r = push(segments, *text); !r) return r;
      continue;
    }
    if (auto r = push(segments, text->substr(0, colon)); !r) return r;
    if (auto r = push(segments, ":", kDim); !r) return r;
    if (auto r = push(segments, text->substr(colon + 1), kParameter); !r) return r;
  }
  return {};
}

// Appends the tables' entries to the main set's list. max_width covers the sequences alone, and
// prefix_width the widest table name with its "/". prefix_width is only ever raised, so the caller
// must start it at zero, where it stays if there are no tables.
Result<KeybindEntryList> collect_all(const Allocator& arena, const input::Keybinds& keybinds,
                                     const tui::TuiWindow& window, uint16_t& prefix_width) {
  auto all = keybind_entries_collect(arena, keybinds.set, window);
  if (!all) return all;
  std::span<const std::string_view> names = terminal::indexed_map_keys(keybinds.tables);
  std::span<const input::BindingSet> sets = terminal::indexed_map_values(keybinds.tables);
  for (size_t t = 0; t < names.size(); ++t) {
    const tui::TuiWidthMethod method = window.screen->width_method;
    prefix_width = std::max<uint16_t>(prefix_width, uint16_t(tui::text_display_width(names[t], method) +
                                                             tui::text_display_width("/", method)));
    auto table = keybind_entries_collect(arena, sets[t], window);
    if (!table) return table;
    // Iterates by copy: the name is set on the copy that joins the main list. The copy still
    // shares its trigger nodes with the table's entry, which is fine because both lists come from
    // the same arena.
    for (KeybindEntry entry : table->entries.span()) {
      entry.table_name = names[t];
      if (auto r = config::list_append(all->entries, arena, entry); !r) return fail(r.error());
    }
    all->max_width = std::max(all->max_width, table->max_width);
  }
  return all;
}

// What print_rows reaches through its void pointer. It also takes the answer back, since the
// callback's Result can carry only an error.
struct Rows {
  const Allocator& allocator;
  const input::Keybinds& keybinds;
  // Cleared when the terminal reports no width: no row fits in it.
  bool drawn = true;
};

Result<void> print_rows(void* ctx, tui::Tty& tty, tui::Tui& ui) {
  Rows& rows = *static_cast<Rows*>(ctx);
  // Counts as success, not an error, and returns before anything is allocated.
  if (ui.screen.width == 0) {
    rows.drawn = false;
    return {};
  }
  const tui::TuiWindow window = tui::tui_window_root(ui.screen);
  config::Arena arena{.parent = rows.allocator};
  const Allocator entries_arena = config::arena_allocator(arena);
  config::Arena row{.parent = rows.allocator};
  const Allocator row_arena = config::arena_allocator(row);
  Result<void> printed;
  uint16_t prefix_width = 0;
  auto entries = collect_all(entries_arena, rows.keybinds, window, prefix_width);
  if (!entries) printed = fail(entries.error());
  if (printed) {
    std::ranges::stable_sort(entries->entries.span(), keybind_entry_less_than);
    // The widest prefix, the widest sequence and three blank columns: with a table "vim" and a
    // widest sequence of 17 columns, actions start at 4 + 17 + 3 = 24. Rows of the main set use
    // the same column although they have no prefix.
    const uint16_t action_column = uint16_t(prefix_width + entries->max_width + 3);
    for (const KeybindEntry& entry : entries->entries.span()) {
      printed = keybind_table_draw_entry(window, row_arena, entry, action_column);
      if (printed) printed = tui::tui_print_screen(ui, tty.writer);
      // Comes after the print, because the screen's cells borrow the row's texts, and before the
      // check, so that a failed row is released as well.
      config::arena_deinit(row);
      if (!printed) break;
    }
  }
  config::arena_deinit(row);
  config::arena_deinit(arena);
  return printed;
}

}  // namespace

Result<void> keybind_table_draw_entry(const tui::TuiWindow& window, const Allocator& arena,
                                      const KeybindEntry& entry, uint16_t action_column) {
  // The same window serves row after row; without the blanks, a short row would still show the
  // tail of a longer one before it.
  tui::tui_window_fill(window, tui::TuiCell{.grapheme = " ", .width = 1, .is_default = true});
  Segments chord{{}, arena};
  if (auto r = push_chord(chord, entry); !r) return r;
  const tui::TuiPrintResult end = tui::tui_window_print(window, chord.list.span(), {});
  Segments actions{{}, arena};
  if (auto r = push_actions(actions, entry); !r) return r;
  // A chord that wrapped past the action column pushes the actions on.
  const tui::TuiPrintOptions at{.row_offset = end.row, .col_offset = std::max(end.col, action_column)};
  tui::tui_window_print(window, actions.list.span(), at);
  return {};
}

Result<bool> keybind_table_print(IoContext& io, const Allocator& allocator, std::span<char* const> environment,
                                 const input::Keybinds& keybinds) {
  // Passed to the callback by address, so it must stay in place until cli_inline_print returns;
  // only then is `drawn` read.
  Rows rows{allocator, keybinds};
  if (auto r = cli_inline_print(io, allocator, environment, {&rows, print_rows}); !r) return fail(r.error());
  // Also true when there are no bindings at all: only a missing width clears it.
  return rows.drawn;
}

}  // namespace plinket::cli
