/*
 * Parses binding values into a Keybinds, flattens its main set with keybind_entries_collect, and
 * checks the resulting text, the widest width, where a chain's actions are stored, and the sort
 * order. A Fixture's arena backs both the parsed bindings and the collected entries, so the
 * fixture has to outlive whatever collect returns. describe turns an entry back into the notation
 * the bindings were written in, so most expectations read like the input.
 */
#include "engine/cli/keybind_entries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/config/values/test_arena.h"
#include "engine/input/action_format.h"
#include "engine/input/keybinds.h"
#include "engine/input/trigger.h"

namespace plinket::cli {
namespace {

// The window points at the screen declared before it, so a copied fixture would go on measuring
// with the original's screen.
struct Fixture {
  config::TestArena arena;
  input::Keybinds keybinds;
  tui::TuiScreen screen;
  tui::TuiWindow window{&screen};

  explicit Fixture(std::initializer_list<std::string_view> values) {
    // After "clear" alone the set yields no entries and width 0, which the first case of the
    // flattening test relies on.
    EXPECT_TRUE(input::keybinds_parse_value(keybinds, arena.allocator, "clear"));
    for (std::string_view v : values) EXPECT_TRUE(input::keybinds_parse_value(keybinds, arena.allocator, v)) << v;
  }
  KeybindEntryList collect() {
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand in a
    // function that returns one. After a failure the test goes on with an empty list.
    auto list = keybind_entries_collect(arena.allocator, keybinds.set, window);
    EXPECT_TRUE(list);
    return list ? *list : KeybindEntryList{};
  }
};

// The sequence as "ctrl+a>n", and its actions.
std::string describe(const KeybindEntry& entry) {
  std::string text;
  for (const TriggerNode* node = entry.triggers; node != nullptr; node = node->next) {
    uint8_t bytes[128];
    ByteWriter writer = byte_writer_fixed(bytes);
    EXPECT_TRUE(input::trigger_format(node->trigger, writer));
    if (node != entry.triggers) text += ">";
    text.append(reinterpret_cast<char*>(bytes), writer.end);
  }
  for (const input::BindingAction& action : entry.actions) {
    uint8_t bytes[128];
    ByteWriter writer = byte_writer_fixed(bytes);
    EXPECT_TRUE(input::action_format(action, writer));
    // The first action is joined with "=" and later ones with ",", told apart by whether the text
    // already holds a "=". "super+b" becomes "super+b=new_tab", then "super+b=new_tab,goto_tab:1".
    // The triggers used here must therefore format without a "=" of their own.
    text += text.find('=') == std::string::npos ? "=" : ",";
    text.append(reinterpret_cast<char*>(bytes), writer.end);
  }
  return text;
}

TEST(KeybindEntries, FlattensSequencesAndMeasuresTheWidestChord) {
  struct Case {
    std::initializer_list<std::string_view> values;
    std::vector<std::string> entries;
    // Columns as drawn, not the length of the described text: super+b is a five-column label, a
    // three-column separator and one key, 9 in all, and its three actions add nothing.
    uint16_t max_width;
  } cases[] = {
      {{}, {}, 0},
      // "ctrl  + shift + " is 16 columns.
      {{"ctrl+shift+a=new_tab"}, {"ctrl+shift+a=new_tab"}, 17},
      // leader 8 + 5, then the wider nested text ("super + " and arrow_up).
      {{"ctrl+a>n=new_tab", "ctrl+a>super+arrow_up=new_window"},
       {"ctrl+a>n=new_tab", "ctrl+a>super+arrow_up=new_window"},
       8 + 1 + 5 + 8 + 8},
      {{"a>b>c=reset"}, {"a>b>c=reset"}, 1 + 5 + 1 + 5 + 1},
      // A codepoint beyond the first plane counts its display width.
      {{"\xf0\x9f\x98\x80=quit"}, {"\xf0\x9f\x98\x80=quit"}, 2},
      {{"catch_all=ignore"}, {"catch_all=ignore"}, 9},
      {{"super+b=new_tab", "chain=goto_tab:1", "chain=reset"}, {"super+b=new_tab,goto_tab:1,reset"}, 9},
  };
  for (const Case& c : cases) {
    Fixture f(c.values);
    KeybindEntryList list = f.collect();
    std::vector<std::string> described;
    for (const KeybindEntry& entry : list.entries.span()) {
      EXPECT_FALSE(entry.table_name);
      described.push_back(describe(entry));
    }
    // Nothing is sorted before this comparison, so the order in which the bindings are collected
    // is checked too.
    EXPECT_EQ(described, c.entries);
    EXPECT_EQ(list.max_width, c.max_width) << (c.entries.empty() ? "" : c.entries[0]);
  }
}

TEST(KeybindEntries, AChainSharesTheSetsOwnActionList) {
  Fixture f({"super+b=new_tab", "chain=goto_tab:1", "chain=reset"});
  KeybindEntryList list = f.collect();
  ASSERT_EQ(list.entries.count, 1u);
  const input::BindingValue& value = terminal::indexed_map_values(f.keybinds.set.bindings)[0];
  // Compares addresses, not contents: the entry borrows the chain's storage, so it is valid only
  // while the set keeps that list.
  EXPECT_EQ(list.entries[0].actions.data(), value.chain.actions);
  EXPECT_EQ(list.entries[0].actions.size(), 3u);
}

TEST(KeybindEntries, SortOrder) {
  Fixture f({"a=new_tab", "catch_all=ignore", "ctrl+c=copy_to_clipboard:mixed", "super+shift+c=paste_from_clipboard",
             "b=reset", "ctrl+a>key_c=new_window", "alt+c=quit", "shift+c=quit", "ctrl+a>alt+key_d=new_window"});
  KeybindEntryList list = f.collect();
  std::vector<KeybindEntry> entries(list.entries.span().begin(), list.entries.span().end());
  // The copy shares its trigger nodes with entries[0], the entry for "a=new_tab"; only the table
  // name differs.
  KeybindEntry vim = entries[0];
  vim.table_name = "vim";
  KeybindEntry abc = entries[0];
  abc.table_name = "vi";
  // Both named entries go in front, so the sort has to move them behind the whole main set.
  entries.insert(entries.begin(), vim);
  entries.insert(entries.begin(), abc);
  std::ranges::stable_sort(entries, keybind_entry_less_than);
  std::vector<std::string> order;
  for (const KeybindEntry& e : entries) order.push_back((e.table_name ? std::string(*e.table_name) + "/" : "") + describe(e));
  EXPECT_EQ(order, (std::vector<std::string>{
                       "ctrl+a>alt+key_d=new_window",  // longer chains first, then more modifiers
                       "ctrl+a>key_c=new_window",
                       "super+shift+c=paste_from_clipboard",  // two modifiers
                       "alt+c=quit",                          // larger modifier sets first
                       "ctrl+c=copy_to_clipboard:mixed",
                       "shift+c=quit",
                       "a=new_tab",  // smaller keys first, catch_all last
                       "b=reset",
                       "catch_all=ignore",
                       "vi/a=new_tab",  // tables after, a name before the longer one
                       "vim/a=new_tab",
                   }));
}

}  // namespace
}  // namespace plinket::cli
