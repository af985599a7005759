/*
 * Creates terminals on two counting allocators, one for page blocks and one for everything else,
 * and checks the starting values, the handling of bad sizes and failed allocations, and that
 * teardown returns every byte. The allocators are declared before the terminal in each test
 * because they have to outlive it.
 */
#include "engine/terminal/terminal.h"

#include <gtest/gtest.h>

#include "engine/base/failing_allocator.h"
#include "engine/terminal/page/page_memory.h"

namespace plinket::terminal {
namespace terminal_test {

// Keeping the two apart lets a test fail one kind of memory while the other still works, and tells
// which kind leaked.
struct Allocators {
  FailingAllocator pages{.parent = page_block_allocator()};
  FailingAllocator general;
};

TerminalOptions options(uint16_t cols, uint16_t rows) {
  TerminalOptions o;
  o.cols = cols;
  o.rows = rows;
  return o;
}

TEST(Terminal, ZeroRowsOrColumnsAllocateNothing) {
  // One zero dimension is enough to be refused, and the refusal must come before the first
  // allocation.
  for (auto [cols, rows] : {std::pair<uint16_t, uint16_t>{0, 24}, {80, 0}, {0, 0}}) {
    Allocators a;
    auto made = terminal_init_from_options(a.pages.allocator(), a.general.allocator(), options(cols, rows));
    ASSERT_FALSE(made);
    EXPECT_EQ(made.error(), Error::InvalidValue);
    EXPECT_EQ(a.pages.allocations + a.general.allocations, 0u);
  }
}

TEST(Terminal, CreationValues) {
  Allocators a;
  TerminalOptions o = options(80, 24);
  o.default_checksum_flags = 0x15;
  o.default_cursor_shape = 2;
  // Bits past the table are dropped; saved modes are the built-in defaults
  // whatever the creator's defaults are.
  o.default_modes = ~uint64_t{0};
  Terminal t = terminal_init_from_options(a.pages.allocator(), a.general.allocator(), o).value();

  // 0x15 shifted left by 11 is 0xA800, so the whole word is 0x7A800.
  EXPECT_EQ(terminal_flags_word(t.flags), 0x70000u | (0x15u << 11));
  EXPECT_EQ(t.modes.saved, 0x64002204u);
  EXPECT_EQ(t.modes.default_, kModePackedMask);
  EXPECT_EQ(t.modes.values, kModePackedMask);
  EXPECT_EQ(t.active, t.screens.primary);
  EXPECT_EQ(t.screens.present, kScreenPrimaryBit);
  EXPECT_EQ(t.active->cursor.shape, 2);
  // The margins are inclusive indexes from 0: 24 rows end at 23 and 80 columns at 79.
  EXPECT_EQ(t.scroll_region.bottom, 23);
  EXPECT_EQ(t.scroll_region.right, 79);
  EXPECT_EQ(t.mouse_shape, MouseShape::text);
  EXPECT_TRUE(t.cursor_style_is_default);
  EXPECT_TRUE(tab_stops_get(t.tabstops, 72));
  EXPECT_EQ(t.glyphs.count, 0u);
  EXPECT_EQ(t.kitty_dnd, nullptr);
  EXPECT_EQ(t.active->images.limit, kKittyDefaultLimit);
  terminal_deinit(t, a.general.allocator());
  EXPECT_EQ(a.pages.live_bytes, 0u);
  EXPECT_EQ(a.general.live_bytes, 0u);
}

TEST(Terminal, DefaultCursorBlinkDecidesCursorBlinking) {
  struct Case {
    std::optional<bool> blink;
    bool blinking;
  };
  // No configured value counts as blinking, the same rule the soft reset follows.
  for (const Case& c : {Case{std::nullopt, true}, Case{true, true}, Case{false, false}}) {
    Allocators a;
    TerminalOptions o = options(10, 5);
    o.default_cursor_blink = c.blink;
    Terminal t = terminal_init_from_options(a.pages.allocator(), a.general.allocator(), o).value();
    EXPECT_EQ(modes_get(t.modes, Mode::cursor_blinking), c.blinking);
    // The default set itself keeps the creator's value.
    EXPECT_EQ(t.modes.default_, kModeDefaults);
    terminal_deinit(t, a.general.allocator());
  }
}

TEST(Terminal, CreationOutOfMemoryLeavesNothing) {
  for (bool page_memory : {false, true}) {
    // The loop has no bound of its own: the index rises by one until creation makes fewer
    // allocations than that and succeeds. Each allocation before that has then failed once.
    for (size_t index = 0;; ++index) {
      SCOPED_TRACE(::testing::Message() << (page_memory ? "pages " : "general ") << index);
      Allocators a;
      (page_memory ? a.pages : a.general).fail_index = index;
      // 600 columns: the tab stops need their heap part too.
      auto made = terminal_init_from_options(a.pages.allocator(), a.general.allocator(), options(600, 24));
      if (made) {
        terminal_deinit(*made, a.general.allocator());
        // Success at index n means n allocations were made, so this guards against a loop that
        // ends before it has tested several failures.
        EXPECT_GT(index, 3u);
        break;
      }
      EXPECT_EQ(made.error(), Error::OutOfMemory);
      EXPECT_EQ(a.pages.live_bytes, 0u);
      EXPECT_EQ(a.general.live_bytes, 0u);
    }
  }
}

TEST(Terminal, DeinitFreesEveryOwnedPart) {
  Allocators a;
  Allocator general = a.general.allocator();
  TerminalOptions o = options(600, 24);
  // The palette comes from the same general allocator because the terminal takes it over: the test
  // never frees it, and the final count is 0 only if terminal_deinit does.
  auto* palette = general.create<Palette>(color_palette_builtin());
  (*palette)[0] = config::Rgb{1, 2, 3};
  o.colors.palette.base = palette;
  Terminal t = terminal_init_from_options(a.pages.allocator(), general, o).value();

  std::string_view dir = "/home/user";
  ASSERT_TRUE(byte_list_append(t.pwd, general, {reinterpret_cast<const uint8_t*>(dir.data()), dir.size()}));
  ASSERT_TRUE(byte_list_append(t.title, general, {reinterpret_cast<const uint8_t*>(dir.data()), dir.size()}));
  // Sixteen glyphs, each with two arrays of its own, which pass to the registry with the record.
  for (uint32_t cp = 0xE000; cp < 0xE010; ++cp) {
    GlyphRecord record;
    record.contour_ends = general.alloc_array<uint16_t>(2);
    record.points = general.alloc_array<GlyphPoint>(3);
    ASSERT_TRUE(glyph_registry_put(t.glyphs, general, cp, record));
  }
  // A new terminal has no such state, so it is created here, with a list inside that must be freed
  // before its holder.
  t.kitty_dnd = kitty_dnd_state_create(general).value();
  ASSERT_TRUE(byte_list_append(t.kitty_dnd->accepted_types, general, {reinterpret_cast<const uint8_t*>("a"), 1}));

  terminal_deinit(t, general);
  EXPECT_EQ(a.pages.live_bytes, 0u);
  EXPECT_EQ(a.general.live_bytes, 0u);
}

}  // namespace terminal_test
}  // namespace plinket::terminal
