/*
 * Drives the animation through its handler and draw function without a running terminal, and
 * checks cells, scheduled commands, the quit flag and surface positions. The fixture owns the
 * animation, the command list and the arena that surfaces are made from. Its helpers send one
 * event or draw one window size, so a test reads the outcome from the returned value or from the
 * animation itself.
 */
#include "engine/tui/frame_animation.h"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/failing_allocator.h"
#include "engine/config/values/arena.h"
#include "engine/tui/tui_command.h"

namespace plinket::tui {
namespace {

const TuiStyle kMarked{.fg = tui_color_index(4)};

// The cell texts, with marked cells in brackets.
std::string shown(const FrameAnimation& animation, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; i++) {
    const TuiCell& cell = animation.cells[i];
    const bool marked = cell.style == kMarked;
    // Brackets make the style part of the compared text, so one string checks both the characters
    // and their marking.
    text += marked ? "[" + std::string(cell.grapheme) + "]" : std::string(cell.grapheme);
  }
  return text;
}

struct FrameAnimationTest : ::testing::Test {
  std::unique_ptr<FrameAnimation> animation = std::make_unique<FrameAnimation>();
  TuiList<TuiCommand> commands;
  config::Arena arena;

  FrameAnimationTest() { animation->marked_style = kMarked; }
  ~FrameAnimationTest() override {
    // The list and the arena are freed by hand here, with the C allocator for the list.
    tui_list_free(commands, c_allocator());
    config::arena_deinit(arena);
    // The frames are process-wide and may point to a test's local array, so they must not carry
    // over into the next test.
    frame_animation_set_frames({});
  }
  TuiEventContext send(const TuiEvent& event) {
    TuiEventContext context;
    // All events of a test add to the same list, so commands pile up over several sends.
    context.commands = &commands;
    // A fixed time makes the tick deadline predictable.
    context.now = 1'000'000'000;
    EXPECT_TRUE(frame_animation_handle(animation.get(), context, event));
    return context;
  }
  TuiSurface draw(uint16_t width, uint16_t height) {
    TuiDrawContext context;
    context.arena = config::arena_allocator(arena);
    context.max_size = {width, height};
    auto surface = frame_animation_draw(animation.get(), context);
    EXPECT_TRUE(surface);
    // A failed draw has already been reported, and the empty surface lets the test go on without
    // reading a missing value.
    return surface ? *surface : TuiSurface{};
  }
};

TEST_F(FrameAnimationTest, LaysMarkupOutIntoCells) {
  struct Case {
    std::string_view frame;
    std::string_view cells;
  };
  const Case cases[] = {
      {"a<b>cd</b>e", "a[c][d]e"},
      {"<x>op\nnx", "[o][p]nx"},  // an unclosed span ends with its line
      {"a<>b</x>c", "a[b]c"},
      {"\xc3\xa9\xff<\xe2\x9c\x93>x", "\xc3\xa9\xff[x]"},  // tag content of any bytes
      {"ab\n\ncd", "abcd"},
  };
  for (const Case& c : cases) {
    frame_animation_layout(*animation, c.frame);
    const std::string cells = shown(*animation, 8);
    // Only the expected start is compared, as the text of eight cells also includes the blank ones
    // after the frame.
    EXPECT_EQ(cells.substr(0, c.cells.size()), c.cells) << c.frame;
    EXPECT_EQ(animation->cells[7].grapheme, " ") << c.frame;  // the rest stays blank
  }
  // Five characters more than the grid holds: the last cell must be filled and the surplus
  // dropped.
  const std::string full(kFrameAnimationCells + 5, 'z');
  frame_animation_layout(*animation, full);
  EXPECT_EQ(animation->cells.back().grapheme, "z");
}

TEST_F(FrameAnimationTest, TicksAdvanceAndWrapAround) {
  const std::string_view frames[] = {"first", "second"};
  frame_animation_set_frames(frames);
  TuiEventContext context = send(TuiEvent{TuiEventKind::init, {}});
  EXPECT_TRUE(context.redraw);
  EXPECT_EQ(shown(*animation, 5), "first");
  ASSERT_EQ(commands.size, 1u);
  EXPECT_EQ(commands.items[0].kind, TuiCommand::Kind::schedule_tick);
  // The fixture's time of 1'000'000'000 ns plus the default 33 ms.
  EXPECT_EQ(commands.items[0].deadline, 1'033'000'000u);
  send(TuiEvent{TuiEventKind::tick, {}});
  EXPECT_EQ(shown(*animation, 6), "second");
  send(TuiEvent{TuiEventKind::tick, {}});
  // The sixth cell is blank again, so the last letter of "second" has been cleared.
  EXPECT_EQ(shown(*animation, 6), "first ");
  // Frame 0 has just been shown for the second time, so the index already names the one after it.
  EXPECT_EQ(animation->frame_index, 1);
}

TEST_F(FrameAnimationTest, QuitsOnQControlCAndPlainEscape) {
  struct Case {
    TuiKey key;
    bool quits;
  };
  // Modifiers must match exactly: c quits only with ctrl, while q and Escape quit only without a
  // modifier.
  const Case cases[] = {
      {{'c', {}, {}, {TuiKeyMods::ctrl}, {}}, true},
      {{tui_key::escape, {}, {}, {}, {}}, true},
      {{tui_key::escape, {}, {}, {TuiKeyMods::alt}, {}}, false},
      {{'c', {}, {}, {}, "c"}, false},
      {{'q', {}, {}, {}, "q"}, true},
      {{'q', {}, {}, {TuiKeyMods::ctrl}, {}}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(send(TuiEvent{TuiEventKind::key_press, c.key}).quit, c.quits) << uint32_t(c.key.codepoint);
  }
}

TEST_F(FrameAnimationTest, CentresTheGridOrShowsTheMessage) {
  struct Case {
    uint16_t width, height;
    bool grid;
    int32_t col, row;
  };
  // The message is centred by its longer line. At 99 columns "This one is 99w x 41h. Press q or
  // Escape to quit." has 49 characters, so the column is (99 - 49) / 2 = 25 and the row (41 - 2) /
  // 2 = 19. At 100 columns the line has 50 characters, which gives 25 again.
  const Case cases[] = {
      {100, 41, true, 0, 0},
      {121, 50, true, 10, 4},
      {99, 41, false, 25, 19},
      {100, 40, false, 25, 19},
  };
  for (const Case& c : cases) {
    const TuiSurface surface = draw(c.width, c.height);
    EXPECT_EQ(surface.width, c.width);
    ASSERT_EQ(surface.children.size(), 1u);
    // The animation stays the root, so that keys reach it in a small window too.
    EXPECT_EQ(surface.widget.userdata, animation.get());
    const TuiSubSurface* found = &surface.children[0];
    // The message lies one level deeper than the grid, because the centring widget's surface comes
    // between it and the root.
    if (!c.grid) {
      ASSERT_EQ(found->surface.children.size(), 1u);
      found = &found->surface.children[0];
    }
    const TuiSubSurface& child = *found;
    EXPECT_EQ(child.col, c.col) << c.width << "x" << c.height;
    EXPECT_EQ(child.row, c.row) << c.width << "x" << c.height;
    if (c.grid) {
      // The same address shows that the grid uses the animation's cells and not a copy.
      EXPECT_EQ(child.surface.buffer.data(), animation->cells.data());
      EXPECT_EQ(child.surface.width, kFrameAnimationWidth);
    } else {
      const std::string second =
          fmt::format("This one is {}w x {}h. Press q or Escape to quit.", c.width, c.height);
      EXPECT_EQ(animation->message.text, fmt::format("{}\n{}", kFrameAnimationTooSmall, second));
      // The second line sets the width, since the first has only 34 characters.
      EXPECT_EQ(child.surface.width, second.size());
      EXPECT_EQ(child.surface.height, 2);
    }
  }
}

TEST_F(FrameAnimationTest, AllocationFailuresEndTheRun) {
  FailingAllocator failing;
  // Makes the first allocation fail.
  failing.fail_index = 0;
  TuiDrawContext draw_context;
  draw_context.arena = failing.allocator();
  draw_context.max_size = {120, 50};
  EXPECT_EQ(frame_animation_draw(animation.get(), draw_context).error(), Error::OutOfMemory);
  // Too small for the grid, so the error is checked for both kinds of window.
  draw_context.max_size = {20, 5};
  EXPECT_EQ(frame_animation_draw(animation.get(), draw_context).error(), Error::OutOfMemory);

  TuiEventContext context;
  context.commands = &commands;
  context.allocator = failing.allocator();
  // No frames are set, so the tick lays nothing out and the error comes from scheduling the next
  // one.
  EXPECT_EQ(frame_animation_handle(animation.get(), context, TuiEvent{TuiEventKind::tick, {}}).error(),
            Error::OutOfMemory);
}

}  // namespace
}  // namespace plinket::tui
