/*
 * Checks the text form of key bindings, either by writing a set out with `keybinds_format_docs`
 * and comparing it with literal lines, or by parsing the written lines again and comparing the
 * sets. The formatting tests build their state through `FormatFixture`, whose arena backs the
 * bindings while the test reads them. Values are parsed in the order given, which matters because
 * a `chain=` value extends the binding parsed before it. The ActionHelp tests look up help texts
 * by action name; with docs on, the formatter writes such texts as comment lines above bindings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/config/values/test_arena.h"
#include "engine/input/action_help.h"
#include "engine/input/input_test_util.h"
#include "engine/input/keybinds.h"

namespace plinket::input {
namespace {

// Holds one set of bindings built from config values. The initializer-list constructor also serves
// `{}`, which parses nothing, so a test can install the defaults itself.
struct FormatFixture {
  config::TestArena arena;
  Keybinds keybinds;

  explicit FormatFixture(std::initializer_list<std::string_view> values) {
    // A constructor can't use the ASSERT macros, since they return from the function. A value that
    // fails is reported with its text and the ones after it are still parsed.
    for (std::string_view v : values) EXPECT_TRUE(keybinds_parse_value(keybinds, arena.allocator, v)) << v;
  }
  std::string written(bool docs) {
    return test_written(keybinds, [&](const Keybinds& k, ByteWriter& w) {
      return keybinds_format_docs(k, KeybindOutputContext{"keybind", &w}, docs);
    });
  }
};

TEST(KeybindsFormat, LinesOfBindingsAndTables) {
  // With docs on, a root binding of one step and one action gets a blank line and its help text. A
  // leader sequence such as `super+a>n` and a chained binding such as `super+b` get the blank line
  // alone, and the table binding here gets neither. A default argument is written out:
  // `copy_to_clipboard` becomes `copy_to_clipboard:mixed`.
  struct Case {
    std::initializer_list<std::string_view> values;
    bool docs;
    std::string_view written;
  } cases[] = {
      {{}, true, "keybind = clear\n"},
      {{"vim/escape=deactivate_key_table"}, true, "keybind = clear\nkeybind = vim/escape=deactivate_key_table\n"},
      {{"super+t=new_tab"}, true, "keybind = clear\n\n# new_tab\n#   Open a new tab.\nkeybind = super+t=new_tab\n"},
      {{"super+a>n=new_window", "super+b=new_tab", "chain=goto_tab:1"}, false,
       "keybind = clear\nkeybind = super+a>n=new_window\nkeybind = super+b=new_tab\nkeybind = chain=goto_tab:1\n"},
      {{"super+a>n=new_window", "super+b=new_tab", "chain=goto_tab:1"}, true,
       "keybind = clear\n\nkeybind = super+a>n=new_window\n\nkeybind = super+b=new_tab\nkeybind = chain=goto_tab:1\n"},
      {{"a>b>c=reset", "a>b>d=quit", "a>e=new_tab", "z=text:x"}, false,
       "keybind = clear\nkeybind = a>b>c=reset\nkeybind = a>b>d=quit\nkeybind = a>e=new_tab\nkeybind = z=text:x\n"},
      // Flags other than consumed come back as their prefixes, on every line.
      {{"global:ctrl+a=new_tab", "unconsumed:performable:b=reset", "all:c=quit", "chain=reset",
        "unconsumed:d>e=quit", "vim/performable:f=reset"},
       false,
       "keybind = clear\nkeybind = global:ctrl+a=new_tab\nkeybind = unconsumed:performable:b=reset\n"
       "keybind = all:c=quit\nkeybind = chain=reset\nkeybind = unconsumed:d>e=quit\n"
       "keybind = vim/performable:f=reset\n"},
      // An empty table is its name alone.
      {{"x=new_tab", "vim/a=reset", "chain=quit", "emacs/", "vim/b=quit"}, false,
       "keybind = clear\nkeybind = x=new_tab\nkeybind = vim/a=reset\nkeybind = chain=quit\nkeybind = vim/b=quit\n"
       "keybind = emacs/\n"},
      {{"ctrl+a=copy_to_clipboard"}, false, "keybind = clear\nkeybind = ctrl+a=copy_to_clipboard:mixed\n"},
      // A trailing blank of a text action survives the line reader.
      {{"ctrl+a=text:x "}, false, "keybind = clear\nkeybind = \"ctrl+a=text:x \"\n"},
  };
  for (const Case& c : cases) {
    // Every expected text opens with `keybind = clear`, even for the empty list, so the lines
    // describe the whole state and not additions to the defaults.
    FormatFixture f{"clear"};
    for (std::string_view v : c.values) EXPECT_TRUE(keybinds_parse_value(f.keybinds, f.arena.allocator, v)) << v;
    // The size check keeps the message from dereferencing `begin()` of the empty first case.
    EXPECT_EQ(f.written(c.docs), c.written) << (c.values.size() ? *c.values.begin() : "");
  }
}

TEST(KeybindsFormat, ATextEndingInAListEndsWithABareCommentLine) {
  FormatFixture f{"clear", "ctrl+a=inspector:show", "ctrl+b=new_split:up"};
  std::string text = f.written(true);
  EXPECT_NE(text.find("\n#   Valid arguments: `toggle`, `show`, `hide`\nkeybind = ctrl+a=inspector:show\n"), std::string::npos)
      << text;
  // This help text ends in a list, so a line of `#` and three blanks separates it from the
  // binding; the trailing blanks are part of what is expected. The `inspector` text above ends in
  // prose and is followed by its binding directly.
  EXPECT_NE(text.find("\n#   \nkeybind = ctrl+b=new_split:up\n"), std::string::npos) << text;
}

TEST(KeybindsFormat, ALineOverTheBufferStopsTheOutput) {
  // 12 bytes of `ctrl+b=text:` and 1100 of text make a value of 1112 bytes, above the 1024 that
  // still fit further down.
  std::string long_value = "ctrl+b=text:" + std::string(1100, 'x');
  FormatFixture f{"clear", "ctrl+a=new_tab", long_value, "ctrl+c=quit"};
  FailingAllocator allocator;
  ByteWriterGrowing growing(allocator.allocator());
  Result<void> r = keybinds_format_docs(f.keybinds, KeybindOutputContext{"keybind", &growing.writer}, false);
  EXPECT_EQ(r.error(), Error::OutOfMemory);
  // The two lines before the overlong one stay in the writer, nothing of the overlong line itself
  // is written, and `ctrl+c=quit` is not reached.
  EXPECT_EQ(byte_writer_growing_text(growing), "keybind = clear\nkeybind = ctrl+a=new_tab\n");
  byte_writer_growing_free(growing);

  // A line of exactly the buffer's size still fits; the writer's own error passes up.
  FormatFixture fits{"clear", "ctrl+b=text:" + std::string(1024 - 12, 'x')};
  // The limit counts the value without its key. The output is 16 bytes for `keybind = clear` and
  // its newline, 1024 for the value, and 11 for `keybind = ` and the last newline, 1051 in all.
  EXPECT_EQ(fits.written(false).size(), 16 + 1024u + 11);
  uint8_t small[8];
  ByteWriter fixed = byte_writer_fixed(small);
  // Eight bytes can't hold the 16 of the first line. The writer's `NoSpaceLeft` comes through as
  // it is and is not turned into the `OutOfMemory` of an overlong line.
  EXPECT_EQ(keybinds_format_docs(fits.keybinds, KeybindOutputContext{"keybind", &fixed}, false).error(), Error::NoSpaceLeft);
}

TEST(KeybindsFormat, DefaultsReadBackAsTheSameBindings) {
  FormatFixture defaults{};
  ASSERT_TRUE(keybinds_install_defaults(defaults.keybinds, defaults.arena.allocator));
  std::string text = defaults.written(false);
  FormatFixture back{"clear"};
  size_t lines = 0;
  // The formatter ends each line with a newline, so `find` has an end to return and `start` lands
  // on the next line or on the size of the text.
  for (size_t start = 0; start < text.size(); ++lines) {
    size_t end = text.find('\n', start);
    std::string_view line(text.data() + start, end - start);
    ASSERT_TRUE(line.starts_with("keybind = ")) << line;
    // Ten is the length of `keybind = `; what is left is the value as the parser takes it.
    EXPECT_TRUE(keybinds_parse_value(back.keybinds, back.arena.allocator, line.substr(10))) << line;
    start = end + 1;
  }
  EXPECT_EQ(lines, 89u);
  const BindingSet& a = defaults.keybinds.set;
  const BindingSet& b = back.keybinds.set;
  // The loop below indexes both maps with one counter, so a difference in count has to stop the
  // test here.
  ASSERT_EQ(b.bindings.count, a.bindings.count);
  for (uint32_t i = 0; i < a.bindings.count; ++i) {
    // Comparing by index requires the same order as well as the same contents.
    const Trigger& trigger = terminal::indexed_map_keys(a.bindings)[i];
    EXPECT_TRUE(trigger_equal(trigger, terminal::indexed_map_keys(b.bindings)[i])) << test_text_of(trigger);
    // `leaf` is read without a look at the tag, which relies on each default being a plain binding
    // and not a leader or a chain.
    EXPECT_TRUE(action_equal(terminal::indexed_map_values(a.bindings)[i].leaf.action,
                             terminal::indexed_map_values(b.bindings)[i].leaf.action))
        << test_text_of(trigger);
    EXPECT_EQ(terminal::indexed_map_values(b.bindings)[i].leaf.flags, terminal::indexed_map_values(a.bindings)[i].leaf.flags)
        << test_text_of(trigger);
  }
}

// The lines written, read as a configuration reads them: over the defaults.
TEST(KeybindsFormat, WhatIsWrittenReadsBackOverTheDefaultsAsTheSameBindings) {
  const std::vector<std::vector<std::string_view>> histories = {
      {"clear"},
      {"clear", "dnow/ctrl+a"},  // the failed line leaves its new table
      {"clear", "vim/", "emacs/"},
      {"super+c=unbind"},
      {"super+c=unbind", "super+c=copy_to_clipboard:mixed"},
      {"ctrl+a=new_tab", "unconsumed:ctrl+b>x=quit", "global:ctrl+c=reset"},
      {"super+c>x=new_tab"},  // a default trigger become a leader
      {"vim/a=reset", "chain=quit"},
      // Triggers apart only by a lock modifier, the lock keys themselves,
      // and the key "=" leading further steps.
      {"clear", "caps_lock+a=text:1", "a=text:2", "num_lock+b=text:3", "CapsLock=text:4", "ctrl+NumLock=text:5"},
      {"=+ctrl>a=text:1", "=+>b>==text:2", "vim/=+>c=text:3", "unconsumed:=+>d=text:4"},
  };
  for (const auto& history : histories) {
    FormatFixture original{};
    ASSERT_TRUE(keybinds_install_defaults(original.keybinds, original.arena.allocator));
    // The result is dropped because `dnow/ctrl+a` is meant to fail; the empty table it leaves must
    // survive the trip like the others.
    for (std::string_view v : history) (void)keybinds_parse_value(original.keybinds, original.arena.allocator, v);
    std::string text = original.written(false);

    FormatFixture back{};
    // Starting from the defaults makes the leading `clear` matter: without it, a default that the
    // history unbound would still be present in `back`.
    ASSERT_TRUE(keybinds_install_defaults(back.keybinds, back.arena.allocator));
    for (size_t start = 0; start < text.size();) {
      size_t end = text.find('\n', start);
      std::string_view line(text.data() + start, end - start);
      ASSERT_TRUE(line.starts_with("keybind = ")) << line;
      std::string_view value = line.substr(10);
      // The formatter quotes a value whose trailing blank would otherwise be lost, and the parser
      // is called here without the line reader, so the quotes are taken off first.
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
      EXPECT_TRUE(keybinds_parse_value(back.keybinds, back.arena.allocator, value)) << line;
      start = end + 1;
    }
    const std::string history_text = testing::PrintToString(history);
    EXPECT_TRUE(binding_set_equal(back.keybinds.set, original.keybinds.set)) << history_text << "\n" << text;
    ASSERT_EQ(back.keybinds.tables.count, original.keybinds.tables.count) << history_text << "\n" << text;
    for (uint32_t t = 0; t < original.keybinds.tables.count; ++t) {
      // Tables are matched by position, so the order in which they were created has to come back
      // too.
      EXPECT_EQ(terminal::indexed_map_keys(back.keybinds.tables)[t], terminal::indexed_map_keys(original.keybinds.tables)[t]);
      EXPECT_TRUE(binding_set_equal(terminal::indexed_map_values(back.keybinds.tables)[t],
                                    terminal::indexed_map_values(original.keybinds.tables)[t]))
          << history_text;
    }
  }
}

TEST(ActionHelp, TextsByName) {
  // A name must match in full and in case: `Quit`, the too short `ab` and a known name with one
  // letter added each give an empty text, not an error.
  struct Case {
    std::string_view name, text;
  } cases[] = {
      {"quit", "Quit Plinket."},
      {"paste_from_selection", "Paste the contents of the selection clipboard."},
      {"navigate_search",
       "Navigate the search results. If there is no active search, this\nis not performed.\n\nValid values: `previous`, `next`"},
      {"nosuch", ""},
      {"ab", ""},
      {"toggle_window_float_on_topx", ""},
      {"Quit", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(action_help_text(c.name), c.text) << c.name;
  EXPECT_EQ(action_help_text("quit").size(), 13u);
  EXPECT_TRUE(action_help_text("toggle_window_float_on_top").starts_with("Keep the window above"));
  EXPECT_EQ(action_help_text("close_tab"),
            "Close the specified tabs and all splits therein.\n\nValid values:\n\n  - `this` (default)\n\n"
            "    Close the current tab and all splits within it.\n\n  - `other`\n\n"
            "    Close every tab in the current window except the current tab.\n\n  - `right`\n\n"
            "    Close every tab to the right of the current tab.\n\n"
            "The configuration key `confirm-close-surface` decides whether closing asks\nfirst.");
}

TEST(ActionHelp, EveryKindHasATextOfShortLines) {
  std::string_view shortest = "quit";
  std::string_view longest = "quit";
  for (uint32_t kind = 0; kind < kBindingActionKindCount; ++kind) {
    std::string_view name = action_name(static_cast<BindingActionKind>(kind));
    std::string_view text = action_help_text(name);
    // `front()` on an empty view is undefined, so a missing text ends the test before it is read.
    ASSERT_FALSE(text.empty()) << name;
    if (text.size() < action_help_text(shortest).size()) shortest = name;
    if (text.size() > action_help_text(longest).size()) longest = name;
    EXPECT_NE(text.front(), '\n') << name;
    // `min` turns a missing newline into the end of the text. For the 13 bytes of `quit`, `end` is
    // 13 and `start` becomes 14, which ends the loop; the `<=` lets a last line that is empty be
    // visited as well.
    for (size_t start = 0; start <= text.size();) {
      size_t end = std::min(text.find('\n', start), text.size());
      EXPECT_LE(end - start, 78u) << name << ": " << text.substr(start, end - start);
      start = end + 1;
    }
  }
  EXPECT_EQ(shortest, "quit");
  EXPECT_EQ(longest, "toggle_quick_terminal");
}

}  // namespace
}  // namespace plinket::input
