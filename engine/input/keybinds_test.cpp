/*
 * Checks how config values change a `Keybinds`: the defaults and the chords they end up on,
 * resets, key tables, chains, and what stays behind after a failed value. Most tests start from a
 * fixture that has the defaults installed, feed it values in order, and then read the root set,
 * its reverse map from action to trigger, or a named table. The order of values is part of what is
 * tested, since `last_table` carries state from one value to the next and decides where a `chain=`
 * goes. Two further tests cover memory: allocation failure at each point, and texts that must
 * outlive the caller's buffer.
 */
#include "engine/input/keybinds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/config/values/test_arena.h"
#include "engine/input/input_test_util.h"

namespace plinket::input {
namespace {

// The arena owns what the bindings point to, so both live and end together. The install is checked
// with EXPECT because ASSERT returns from its function, which a constructor doesn't allow.
struct KeybindsFixture {
  config::TestArena arena;
  Keybinds keybinds;

  KeybindsFixture() { EXPECT_TRUE(keybinds_install_defaults(keybinds, arena.allocator)); }
  // `nullopt` stands for a key without any value and is an error, while an empty string is a value
  // of its own and restores the defaults.
  Result<void> parse(std::optional<std::string_view> value) {
    return keybinds_parse_value(keybinds, arena.allocator, value);
  }
  const BindingSet* table(std::string_view name) { return key_table_get(keybinds.tables, name); }
};

// Gives the one trigger the reverse map holds for an action, or "none". `action` has to be valid
// action text, since the parse result is dereferenced unchecked.
std::string reverse_trigger(const BindingSet& set, std::string_view action) {
  std::optional<uint32_t> at = binding_set_reverse_index_of(set.reverse, *action_parse(action));
  return at ? test_text_of(terminal::indexed_map_values(set.reverse)[*at]) : "none";
}

TEST(Keybinds, DefaultsTakeTheDesktopsChordsInTableOrder) {
  KeybindsFixture f;
  const BindingSet& set = f.keybinds.set;
  // The rows below index up to entry 88, so a smaller set must stop the test before they are read.
  ASSERT_EQ(set.bindings.count, 89u) << "four defaults with nowhere left to go are dropped";
  auto triggers = terminal::indexed_map_keys(set.bindings);
  auto values = terminal::indexed_map_values(set.bindings);
  for (uint32_t i = 0; i < set.bindings.count; ++i) {
    ASSERT_EQ(values[i].tag, BindingValueTag::leaf) << i;
    EXPECT_EQ(triggers[i].mods & kModSuper, 0) << "the desktop owns Super: " << test_text_of(triggers[i]);
  }
  struct Row {
    // Counted from 1, hence the `r.row - 1` on each access.
    uint32_t row;
    std::string_view trigger, action;
    bool performable;
  } rows[] = {
      // Super becomes Ctrl+Shift, Super+Shift Ctrl+Shift+Alt.
      {1, "ctrl+alt+shift+,", "reload_config", false},
      {3, "copy", "copy_to_clipboard:mixed", false},
      {5, "ctrl+shift+c", "copy_to_clipboard:mixed", true},
      {6, "ctrl+shift+v", "paste_from_clipboard", true},
      // A chord an earlier default holds sends the later one to Ctrl+Alt.
      {12, "ctrl+alt+j", "write_screen_file:paste,plain", false},
      {21, "ctrl+shift+tab", "previous_tab", false},
      {24, "ctrl+shift+1", "goto_tab:1", false},
      {43, "ctrl+shift+q", "quit", false},
      {83, "ctrl+alt+f", "toggle_fullscreen", false},
      {76, "ctrl+shift+f", "start_search", true},
      {85, "ctrl+alt+arrow_right", "text:\\x05", false},
      {89, "alt+arrow_right", "esc:f", false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(test_text_of(triggers[r.row - 1]), r.trigger) << r.row;
    EXPECT_EQ(test_text_of(values[r.row - 1].leaf.action), r.action) << r.row;
    // Consumed is set on every row listed; performable comes on top of it for some.
    EXPECT_EQ(values[r.row - 1].leaf.flags, r.performable ? kBindingConsumed | kBindingPerformable : kBindingConsumed)
        << r.row;
  }
  // Index 84 is row 85, `text:\x05`. Its text is kept as the four characters of the escape and not
  // as the single byte they describe.
  EXPECT_EQ(values[84].leaf.action.text.size(), 4u);

  // An action can have several chords, but the reverse map names one. `copy_to_clipboard:mixed` is
  // on `copy` in row 3 and, as performable, on `ctrl+shift+c` in row 5, and the answer is `copy`.
  // For `previous_tab` it is `ctrl+alt+shift+[` although row 21 binds `ctrl+shift+tab`.
  struct Reverse {
    std::string_view action, trigger;
  } reverse[] = {
      {"copy_to_clipboard:mixed", "copy"},
      {"paste_from_clipboard", "paste"},
      {"increase_font_size:1", "ctrl+shift++"},
      {"goto_tab:1", "ctrl+shift+1"},
      {"goto_tab:8", "ctrl+shift+8"},
      {"toggle_fullscreen", "ctrl+alt+f"},
      {"previous_tab", "ctrl+alt+shift+["},
      {"next_tab", "ctrl+alt+shift+]"},
      {"jump_to_prompt:-1", "ctrl+alt+shift+arrow_up"},
      {"jump_to_prompt:1", "ctrl+alt+shift+arrow_down"},
      {"write_screen_file:open,plain", "none"},
      {"close_all_windows", "none"},
      {"undo", "none"},
      {"redo", "none"},
      {"end_search", "none"},
      {"clear_screen", "none"},
      {"adjust_selection:left", "none"},
  };
  for (const Reverse& r : reverse) EXPECT_EQ(reverse_trigger(set, r.action), r.trigger) << r.action;
  // Tabs 1 and 8 are in the table above; this fills in those between.
  for (int tab = 2; tab <= 7; ++tab) {
    EXPECT_EQ(reverse_trigger(set, "goto_tab:" + std::to_string(tab)), "ctrl+shift+" + std::to_string(tab));
  }
  expect_reverse_consistent(set);
}

// j and w carry four Command chords each, and Linux has three for them
// (Ctrl+Shift, Ctrl+Alt, Ctrl+Shift+Alt; Ctrl alone is the programs', Super
// the desktop's): the fourth in table order cannot have one.
TEST(Keybinds, OnlyAKeyWithEveryCtrlChordTakenLosesADefault) {
  KeybindsFixture f;
  const BindingSet& set = f.keybinds.set;
  auto triggers = terminal::indexed_map_keys(set.bindings);
  auto values = terminal::indexed_map_values(set.bindings);
  // Searches by the written form of each trigger, one entry after another, so the answer depends
  // on neither the hash nor the map's own lookup.
  const auto bound = [&](std::string_view trigger) -> std::string {
    for (uint32_t i = 0; i < set.bindings.count; ++i) {
      if (test_text_of(triggers[i]) == trigger) return test_text_of(values[i].leaf.action);
    }
    return "none";
  };
  // Each key here has all three chords taken and loses one default, which accounts for the four
  // that are dropped: `write_screen_file:open,plain` on j, `close_all_windows` on w, and a
  // repeated `jump_to_prompt` on each of the two arrows.
  struct Key {
    std::string_view key, shift, alt, both;
  } keys[] = {
      {"j", "scroll_to_selection", "write_screen_file:paste,plain", "write_screen_file:copy,plain"},
      {"w", "close_surface", "close_window", "close_tab:this"},
      {"arrow_up", "resize_split:up,10", "goto_split:up", "jump_to_prompt:-1"},
      {"arrow_down", "resize_split:down,10", "goto_split:down", "jump_to_prompt:1"},
  };
  for (const Key& k : keys) {
    EXPECT_EQ(bound("ctrl+shift+" + std::string(k.key)), k.shift) << k.key;
    EXPECT_EQ(bound("ctrl+alt+" + std::string(k.key)), k.alt) << k.key;
    EXPECT_EQ(bound("ctrl+alt+shift+" + std::string(k.key)), k.both) << k.key;
  }
  // Super with an arrow and jump_to_prompt repeats Super+Shift's action,
  // so only two actions go without a chord.
  EXPECT_EQ(reverse_trigger(set, "write_screen_file:open,plain"), "none");
  EXPECT_EQ(reverse_trigger(set, "close_all_windows"), "none");
  EXPECT_EQ(set.bindings.count, 89u);
}

TEST(Keybinds, ResetsAndClears) {
  KeybindsFixture f;
  EXPECT_EQ(f.parse(std::nullopt).error(), Error::ValueRequired);

  // One binding in a table and one in the root, so the reset has to undo both kinds of change.
  ASSERT_TRUE(f.parse("vim/a=new_tab"));
  ASSERT_TRUE(f.parse("ctrl+x=new_tab"));
  std::string log = test_logged([&] { EXPECT_TRUE(f.parse("")); });
  EXPECT_NE(log.find("config has 'keybind =', using default keybinds"), std::string::npos) << log;
  EXPECT_EQ(f.keybinds.set.bindings.count, 89u);
  EXPECT_EQ(f.keybinds.tables.count, 0u);

  ASSERT_TRUE(f.parse("vim/a=new_tab"));
  log = test_logged([&] { EXPECT_TRUE(f.parse("clear")); });
  EXPECT_NE(log.find("config has 'keybind = clear', all keybinds cleared"), std::string::npos) << log;
  EXPECT_EQ(f.keybinds.set.bindings.count, 0u);
  EXPECT_EQ(f.keybinds.tables.count, 0u);
  // The remembered table is forgotten along with the tables, so no name of a removed table is left
  // for a later `chain=`.
  EXPECT_FALSE(f.keybinds.last_table);

  // The word is matched by case. `Clear` fails as a binding and leaves the set as it was.
  EXPECT_FALSE(f.parse("Clear"));
  EXPECT_EQ(f.keybinds.set.bindings.count, 0u);
}

TEST(Keybinds, TablePrefixesAndChains) {
  // In the expected texts a blank separates bindings, `;` separates chained actions, and
  // parentheses hold what follows a leader. An empty string means the table exists without
  // bindings, which differs from "-". A slash that is the key itself, as in `ctrl+/` or `a>/`, or
  // that stands in the action, starts no table.
  struct Case {
    std::initializer_list<std::string_view> values;
    std::string_view root;  // after "clear"
    std::string_view vim;   // "-" when there is no table vim
  } cases[] = {
      {{"vim/"}, "", ""},
      {{"vim/a=new_tab", "vim/"}, "", ""},
      {{"vim/ctrl+a=text:x", "chain=text:y"}, "", "ctrl+a=text:x;text:y"},
      {{"ctrl+/=text:x", "a>/=text:x", "ctrl+a=text:a/b"}, "ctrl+/=text:x a>(/=text:x) ctrl+a=text:a/b", "-"},
      {{"vim/a=new_tab", "ctrl+b=new_window", "chain=new_tab"}, "ctrl+b=new_window;new_tab", "a=new_tab"},
      // Emptying a table forgets it as the place of chains.
      {{"ctrl+b=new_window", "vim/a=new_tab", "vim/", "chain=new_tab"}, "ctrl+b=new_window;new_tab", ""},
      {{"vim/a=new_tab", "vim/x=nosuch", "chain=reset"}, "", "a=new_tab;reset"},
  };
  for (const Case& c : cases) {
    KeybindsFixture f;
    ASSERT_TRUE(f.parse("clear"));
    std::string trace;
    for (std::string_view v : c.values) {
      trace += std::string(v) + " ";
      Result<void> r = f.parse(v);
      // This value is meant to fail. The chain after it still extends `vim/a`, so a failed line
      // doesn't move the place of chains.
      if (v != "vim/x=nosuch") {
        EXPECT_TRUE(r) << v;
      }
    }
    EXPECT_EQ(test_text_of(f.keybinds.set), c.root) << trace;
    const BindingSet* vim = f.table("vim");
    EXPECT_EQ(vim ? test_text_of(*vim) : "-", c.vim) << trace;
  }
}

TEST(Keybinds, FailedLinesKeepTheirTables) {
  KeybindsFixture f;
  ASSERT_TRUE(f.parse("vim/a=new_tab"));
  // A chain takes no table prefix; it follows the last binding wherever that is.
  EXPECT_EQ(f.parse("vim/chain=text:y").error(), Error::InvalidFormat);
  EXPECT_EQ(f.parse("emacs/a=nosuch").error(), Error::InvalidAction);
  ASSERT_NE(f.table("vim"), nullptr);
  EXPECT_EQ(test_text_of(*f.table("vim")), "a=new_tab");
  // The table is created before the action is found to be bad, so `emacs` exists and is empty,
  // while `last_table` stays with the last line that succeeded.
  ASSERT_NE(f.table("emacs"), nullptr);
  EXPECT_EQ(f.table("emacs")->bindings.count, 0u);
  EXPECT_EQ(f.keybinds.last_table, "vim");
}

TEST(Keybinds, OutOfMemoryIsReported) {
  for (std::string_view value : {"vim/ctrl+a=text:x", "ctrl+a>b=new_tab", ""}) {
    // Moves the failing allocation one further on each pass until the parse gets through, so each
    // allocation on the way fails once.
    for (size_t fail_at = 0;; ++fail_at) {
      FailingAllocator parent{.fail_index = fail_at};
      config::Arena arena{.parent = parent.allocator(), .buffer_size = 0};
      Keybinds keybinds;
      Result<void> r = keybinds_parse_value(keybinds, config::arena_allocator(arena), value);
      if (!r) {
        EXPECT_EQ(r.error(), Error::OutOfMemory) << value << " " << fail_at;
      }
      config::arena_deinit(arena);
      EXPECT_EQ(parent.live_bytes, 0u);
      // Leaving comes after the leak check, so the successful pass is also held to zero live bytes
      // once its arena is gone.
      if (r) break;
    }
  }
}

TEST(Keybinds, TextsOutliveTheCallersBuffer) {
  KeybindsFixture f;
  std::vector<char> buffer(std::begin("ctrl+a=text:hello"), std::end("ctrl+a=text:hello") - 1);
  ASSERT_TRUE(f.parse(std::string_view(buffer.data(), buffer.size())));
  // Overwrites the parsed text. A binding that still pointed into the buffer would now read as a
  // run of `z` and not `hello`.
  std::memset(buffer.data(), 'z', buffer.size());
  std::optional<uint32_t> at = binding_set_get(f.keybinds.set.bindings, *trigger_parse("ctrl+a"));
  ASSERT_TRUE(at);
  EXPECT_EQ(terminal::indexed_map_values(f.keybinds.set.bindings)[*at].leaf.action.text, "hello");
}

}  // namespace
}  // namespace plinket::input
