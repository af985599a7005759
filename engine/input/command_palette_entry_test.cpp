/*
 * Exercises the palette key end to end: values go through a fixture into an arena-backed list, and
 * results are compared as text, both from the stored entry and from its C form. Tables of cases
 * cover the splitting of a value into fields and the reading of the action field; further tests
 * cover the defaults, reset and clear. The last tests let allocations fail one by one and check
 * the error, the element count and the bytes still held.
 */
#include "engine/input/command_palette_entry.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/failing_allocator.h"
#include "engine/config/values/test_arena.h"
#include "engine/input/action_format.h"
#include "engine/input/command_palette.h"
#include "engine/input/input_test_util.h"

namespace plinket::input {
namespace {

// The list's memory comes from the arena, so the two live and go together. A test takes a new
// fixture per case to start from an empty list.
struct PaletteFixture {
  config::TestArena arena;
  CommandPaletteEntries list;

  Result<void> parse(std::optional<std::string_view> value) {
    return command_palette_entry_parse(list, arena.allocator, value);
  }
  // The last entry as title|description|action.
  std::string last() const {
    // Needs at least one entry: a count of zero would wrap the index around.
    const CommandPaletteEntry& e = list.entries[list.count - 1];
    return std::string(e.title) + "|" + std::string(e.description) + "|" + test_text_of(e.action);
  }
};

TEST(CommandPalette, DefaultsAndTheirCForms) {
  PaletteFixture f;
  ASSERT_TRUE(command_palette_install_defaults(f.list, f.arena.allocator));
  ASSERT_EQ(f.list.count, 95u);
  // Entry and C form are matched by position alone, so each pair is checked at the same index.
  for (uint32_t i = 0; i < f.list.count; ++i) {
    const CommandPaletteEntry& e = f.list.entries[i];
    const CommandPaletteEntryC& c = f.list.c_entries[i];
    EXPECT_EQ(std::string_view(c.action_key), action_name(e.action.kind));
    EXPECT_EQ(std::string_view(c.action), test_text_of(e.action));
    // Pointers are compared, not text: the C form must share the entry's own bytes rather than
    // hold a copy.
    EXPECT_EQ(c.title, e.title.data());
    EXPECT_EQ(c.description, e.description.data());
    // Reads one past the view's length, which is allowed only because titles keep a NUL there; C
    // callers rely on it.
    EXPECT_EQ(c.title[e.title.size()], '\0');
    EXPECT_FALSE(e.description.empty()) << e.title;
  }
  EXPECT_EQ(f.list.entries[0].title, "Change Tab Title\u2026");
  EXPECT_EQ(test_text_of(f.list.entries[0].action), "prompt_tab_title");
  // Rows are counted from 1 in the names here, so row 12 is index 11.
  const CommandPaletteEntryC& row12 = f.list.c_entries[11];
  EXPECT_STREQ(row12.action_key, "write_screen_file");
  EXPECT_STREQ(row12.action, "write_screen_file:copy,vt");
  EXPECT_STREQ(row12.title, "Copy Screen as ANSI Sequences to Temporary File and Copy Path");
  EXPECT_STREQ(row12.description,
               "Copy the screen contents as ANSI escape sequences to a temporary file and copy the path to the clipboard.");
  EXPECT_EQ(f.list.entries[46].action.text.size(), 4u);
  // Spot checks of single rows, numbered from 1; the loop below subtracts 1 to index the list and
  // prints the row number on a mismatch.
  struct Described {
    uint32_t row;
    std::string_view description;
  } described[] = {
      {6, "Close all windows."},
      {33, "Copy the terminal title to the clipboard. If the terminal title is not set this has no effect."},
      {34, "Copy the selected text to the clipboard in both plain and styled formats."},
      {37, "End the current search if any and hide any GUI elements."},
      {55, "Open the config file in a new window using $EDITOR or $VISUAL."},
      {89, "Toggle whether mouse events are reported to terminal applications."},
  };
  for (const Described& d : described) EXPECT_EQ(f.list.entries[d.row - 1].description, d.description) << d.row;
  // Index 94 is the last of the 95 defaults, so this pins the end of the table as the first entry
  // pins its start.
  EXPECT_STREQ(f.list.c_entries[94].action, "undo");
}

TEST(CommandPalette, ResetsAndClears) {
  // An empty value and an absent one must behave alike, so both run through the same steps.
  for (std::optional<std::string_view> reset : {std::optional<std::string_view>(""), std::optional<std::string_view>()}) {
    PaletteFixture f;
    // Puts an entry of the user's in first: a reset that only appended the defaults would then
    // give 96 elements, not 95.
    ASSERT_TRUE(f.parse("title:Mine,action:new_tab"));
    std::string log = test_logged([&] { EXPECT_TRUE(f.parse(reset)); });
    EXPECT_NE(log.find("config has 'command-palette-entry =', using default entries"), std::string::npos) << log;
    EXPECT_EQ(f.list.count, 95u);
  }
  PaletteFixture f;
  // Fills the list with the defaults so that "clear" has something to remove.
  ASSERT_TRUE(f.parse(""));
  std::string log = test_logged([&] { EXPECT_TRUE(f.parse("clear")); });
  EXPECT_NE(log.find("config has 'command-palette-entry = clear', all command entries cleared"), std::string::npos);
  EXPECT_EQ(f.list.count, 0u);
  // An append after "clear" must land at index 0, which shows that the emptied list can still be
  // used.
  ASSERT_TRUE(f.parse("title:Hello,action:new_tab"));
  EXPECT_EQ(f.list.count, 1u);
  EXPECT_STREQ(f.list.c_entries[0].action, "new_tab");
}

TEST(CommandPalette, EntryValues) {
  // The cases fix these rules: one trailing comma is accepted, a leading or doubled one is not;
  // title and action must both be present, though a title may be empty; a repeated field keeps its
  // last value; blanks around a value are trimmed. Escapes are decoded only inside quotes, yet a
  // malformed escape fails outside them too.
  struct Case {
    std::string_view value;
    std::string_view entry;  // title|description|action, or <Error>
  } cases[] = {
      {"title:Hello,action:new_tab", "Hello||new_tab"},
      {"title:Hello,action:new_tab,", "Hello||new_tab"},
      {"action:new_tab,title:Hello,description:Opens", "Hello|Opens|new_tab"},
      {",title:Hello,action:new_tab", "<InvalidValue>"},
      {"title:Hello,,action:new_tab", "<InvalidValue>"},
      {"action:new_tab", "<InvalidValue>"},
      {"title:Hello", "<InvalidValue>"},
      {"title:Hello,action:new_tab,extra:1", "<InvalidValue>"},
      {"title:Hello,action", "<InvalidValue>"},
      {"title:A,title:B,action:quit", "B||quit"},
      {"title: Hello ,action: new_tab ", "Hello||new_tab"},
      {"title:\"a,b\",action:new_tab", "a,b||new_tab"},
      {"title:a,b,action:new_tab", "<InvalidValue>"},
      {"title:x\\ty,action:new_tab", "x\\ty||new_tab"},
      {"title:\"x\\ty\",action:new_tab", "x\ty||new_tab"},
      {"title:\"x,action:new_tab", "<UnclosedQuote>"},
      {"title:x\\q,action:new_tab", "<IllegalEscape>"},
      {"title:x\\", "<UnfinishedEscape>"},
      {"title:,action:new_tab", "||new_tab"},
  };
  for (const Case& c : cases) {
    PaletteFixture f;
    Result<void> r = f.parse(c.value);
    EXPECT_EQ(r ? f.last() : "<" + std::string(error_name(r.error())) + ">", c.entry) << c.value;
    // A refused value must leave the list empty, not with a half-built entry.
    EXPECT_EQ(f.list.count, r ? 1u : 0u) << c.value;
  }
}

TEST(CommandPalette, ActionField) {
  // Values holding a comma are quoted as a whole, or the entry reader would split them. A kind
  // that needs a parameter gets no default, so bare "copy_to_clipboard" fails, while "text" alone
  // gives an empty text. Numbers may carry a base prefix, a sign and underscores: "-0b11" reads as
  // -3. Record fields go by name in either order, or by position, as in "0:left,1:20", and none
  // may be left out.
  struct Case {
    std::string_view action;  // the field's value as written
    std::string_view result;  // the action's text form, or <Error>
  } cases[] = {
      {"reset:", "reset"},
      {"reset:now", "<InvalidValue>"},
      {"text", "text:"},
      {"copy_to_clipboard", "<InvalidValue>"},
      {"copy_to_clipboard:html", "copy_to_clipboard:html"},
      {"goto_split:top", "<InvalidValue>"},
      {"nosuch", "<InvalidValue>"},
      {"goto_tab:0x10", "goto_tab:16"},
      {"scroll_page_lines:1_000", "scroll_page_lines:1000"},
      {"jump_to_prompt:40000", "<InvalidValue>"},
      {"move_tab:-0b11", "move_tab:-3"},
      {"set_font_size:14.5", "set_font_size:14.5"},
      {"set_font_size:", "<InvalidValue>"},
      {"\"text:\\x41\"", "text:A"},
      {"text:\\x41", "text:\\x41"},
      {"new_split: right", "<InvalidValue>"},
      {"new_split:right", "new_split:right"},
      {"\"write_screen_file:action:open,emit:html\"", "write_screen_file:open,html"},
      {"\"write_screen_file:emit:vt,action:paste\"", "write_screen_file:paste,vt"},
      {"\"write_screen_file:copy,plain\"", "<InvalidValue>"},
      {"\"write_screen_file:action:open\"", "<InvalidValue>"},
      {"\"write_screen_file:action:open,emit:pdf\"", "<InvalidValue>"},
      {"\"resize_split:0:left,1:20\"", "resize_split:left,20"},
      {"\"resize_split:0:left\"", "<InvalidValue>"},
      {"\"resize_split:1:20\"", "<InvalidValue>"},
      {"\"resize_split:0:left,1:70000\"", "<InvalidValue>"},
  };
  for (const Case& c : cases) {
    PaletteFixture f;
    std::string value = "title:T,action:" + std::string(c.action);
    Result<void> r = f.parse(value);
    std::string result = r ? test_text_of(f.list.entries[0].action) : "<" + std::string(error_name(r.error())) + ">";
    EXPECT_EQ(result, c.result) << value;
    // The C form's text must agree with the one made from the entry; a failed case has no element
    // to look at.
    if (r) {
      EXPECT_STREQ(f.list.c_entries[0].action, result.c_str());
    }
  }
}

TEST(CommandPalette, FieldReaderRefusesWhatTheEntryReaderNeverPasses) {
  config::TestArena arena;
  CommandPaletteEntry entry;
  // Called directly because a whole value reports such faults as InvalidValue, which would hide
  // the reader's own error codes.
  EXPECT_EQ(command_palette_entry_parse_fields(arena.allocator, entry, "title", std::nullopt).error(), Error::ValueRequired);
  EXPECT_EQ(command_palette_entry_parse_fields(arena.allocator, entry, "extra", "1").error(), Error::InvalidField);
  EXPECT_EQ(command_palette_entry_parse_fields(arena.allocator, entry, "action", "cursor_key:normal:a,application:b").error(),
            Error::InvalidValue);
}

// Every allocation reaches the failing parent; a failed value appends
// nothing and the list stays usable.
TEST(CommandPalette, OutOfMemoryAppendsNothing) {
  // Moves the failure one allocation further each round and stops at the first round that
  // succeeds, so each allocation before that has failed once.
  for (size_t fail_at = 0;; ++fail_at) {
    FailingAllocator parent{.fail_index = fail_at};
    config::Arena arena{.parent = parent.allocator(), .buffer_size = 0};
    Allocator allocator = config::arena_allocator(arena);
    CommandPaletteEntries list;
    Result<void> r = command_palette_entry_parse(list, allocator, "title:\"T\",description:D,action:\"resize_split:0:up,1:2\"");
    if (!r) {
      EXPECT_EQ(r.error(), Error::OutOfMemory) << fail_at;
      EXPECT_EQ(list.count, 0u);
    }
    // Must come before the byte count: what a failed parse took stays with the arena until it is
    // torn down.
    config::arena_deinit(arena);
    EXPECT_EQ(parent.live_bytes, 0u);
    if (r) {
      // Success only after index 3 proves that at least four allocations were made to fail, so the
      // loop did not pass trivially.
      EXPECT_GT(fail_at, 3u);
      break;
    }
  }
}

TEST(CommandPalette, FormatToSliceLeavesNothingWhenMemoryRunsOut) {
  // No arena here: the formatter gets the failing allocator itself, so it has to give back any
  // partial text on its own.
  CommandPaletteEntry entry{*action_parse("write_screen_file:copy,vt"), "T", ""};
  for (size_t fail_at = 0;; ++fail_at) {
    FailingAllocator allocator{.fail_index = fail_at};
    Result<CommandPaletteEntryC> c = action_format_to_slice(entry, allocator.allocator());
    if (c) {
      EXPECT_STREQ(c->action, "write_screen_file:copy,vt");
      // The action text is the only allocation to free, with its NUL counted in the size; the zero
      // check after it would show anything else left over.
      allocator.allocator().free(const_cast<char*>(c->action), std::strlen(c->action) + 1, 1);
      EXPECT_EQ(allocator.live_bytes, 0u);
      break;
    }
    EXPECT_EQ(c.error(), Error::OutOfMemory);
    EXPECT_EQ(allocator.live_bytes, 0u) << fail_at;
  }
  // An action of this kind cannot be formatted into a C form, and the error must be told apart
  // from running out of memory.
  EXPECT_EQ(action_format_to_slice({BindingAction(BindingActionKind::cursor_key), "T", ""}, c_allocator()).error(),
            Error::InvalidAction);
}

}  // namespace
}  // namespace plinket::input
