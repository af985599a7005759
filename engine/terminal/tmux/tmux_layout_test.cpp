/*
 * Checks the layout parser on good, nested, malformed and very deep texts and under failed
 * allocations. Trees are compared through describe_panes, which lists their leaves as text. Memory
 * is checked with FailingAllocator, whose live_bytes must return to 0 after a failure or after the
 * test frees the tree; where a tree is too nested to free by hand, an arena takes it.
 */
#include "engine/terminal/tmux/tmux_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/failing_allocator.h"
#include "engine/terminal/containers/block_arena.h"
#include "engine/terminal/tmux/tmux_layout_test_util.h"

namespace plinket::terminal {
namespace tmux_layout_test {

// Trees parsed in it are freed with it.
struct TestArena {
  // Declared before allocator, which is made from it. Copying is deleted because a second owner
  // would release the same blocks again.
  BlockArenaOwner owner{.parent = c_allocator()};
  Allocator allocator = block_arena_allocator(owner);
  TestArena() = default;
  TestArena(const TestArena&) = delete;
  ~TestArena() { block_arena_deinit(owner.arena, owner.parent); }
};

// Pane leaves as "id:WxH@x,y" in written order.
std::string describe_panes(const TmuxLayout& root) {
  // Uses the C allocator rather than the one under test, so the pane list does not show up in that
  // one's live_bytes. Only the list is freed; the nodes stay with the tree.
  auto panes = tmux_layout_panes(c_allocator(), root);
  if (!panes) return "error";
  std::string out;
  for (const TmuxLayout* pane : *panes) {
    out += (out.empty() ? "" : " ") + std::to_string(pane->content.pane) + ":" + std::to_string(pane->width) + "x" +
           std::to_string(pane->height) + "@" + std::to_string(pane->x) + "," + std::to_string(pane->y);
  }
  c_allocator().free_array(*panes);
  return out;
}

TEST(TmuxLayoutTest, ParsesPanesAndSplits) {
  struct Case {
    std::string_view text;
    TmuxLayoutKind kind;
    std::string_view panes;
  };
  const Case cases[] = {
      {"b25d,80x24,0,0,0", TmuxLayoutKind::pane, "0:80x24@0,0"},
      {"d463,159x48,0,0{79x48,0,0,0,79x48,80,0,1}", TmuxLayoutKind::braces, "0:79x48@0,0 1:79x48@80,0"},
      {"c19e,80x24,0,0[80x12,0,0,2,80x11,0,13,3]", TmuxLayoutKind::brackets, "2:80x12@0,0 3:80x11@0,13"},
  };
  for (const Case& c : cases) {
    FailingAllocator counting;
    auto layout = tmux_layout_parse(counting.allocator(), c.text);
    ASSERT_TRUE(layout) << c.text;
    EXPECT_EQ(layout->kind, c.kind) << c.text;
    EXPECT_EQ(describe_panes(*layout), c.panes) << c.text;
    if (layout->kind != TmuxLayoutKind::pane) {
      // The braces row is 159 wide, 80 + 79, and the brackets row 80.
      EXPECT_EQ(layout->width, 80u + (c.kind == TmuxLayoutKind::braces ? 79u : 0u));
      // These splits are one level deep, so the root's array is the only one. Freeing it by its
      // count works because the parser trims it to that size.
      counting.allocator().free_array(std::span(layout->content.children.items, layout->content.children.count));
    }
    EXPECT_EQ(counting.live_bytes, 0u) << c.text;
  }
}

// Three kinds of level are nested here: braces, brackets, then braces. The panes must come out in
// written order although they sit at different depths.
TEST(TmuxLayoutTest, NestedSplitsKeepTheirDepth) {
  TestArena arena;
  auto layout = tmux_layout_parse(arena.allocator, with_checksum("80x24,0,0{40x24,0,0[40x12,0,0{20x12,0,0,1,19x12,21,0,2},40x11,0,13,3],39x24,41,0,4}"));
  ASSERT_TRUE(layout);
  EXPECT_EQ(describe_panes(*layout), "1:20x12@0,0 2:19x12@21,0 3:40x11@0,13 4:39x24@41,0");
  const TmuxLayout& inner = layout->children()[0];
  EXPECT_EQ(inner.kind, TmuxLayoutKind::brackets);
  EXPECT_EQ(inner.children()[0].kind, TmuxLayoutKind::braces);
}

// The checksum is compared before the body is read, so "abcd," is a mismatch, while "0000," passes
// with the sum 0 of an empty body and fails as syntax. The other bodies get a correct sum from
// with_checksum so that the parser reaches their fault.
TEST(TmuxLayoutTest, RejectsMalformedText) {
  struct Case {
    std::string text;
    Error error;
  };
  const Case cases[] = {
      {"B25D,80x24,0,0,0", Error::ChecksumMismatch},
      {"b25e,80x24,0,0,0", Error::ChecksumMismatch},
      {"abcd,", Error::ChecksumMismatch},
      {"0000,", Error::SyntaxError},
      {"b25d", Error::SyntaxError},
      {"b25d;80x24,0,0,0", Error::SyntaxError},
      {with_checksum("0x24,0,0,0"), Error::SyntaxError},
      {with_checksum("80x0,0,0,0"), Error::SyntaxError},
      {with_checksum("80x24,0,0{40x24,0,0,1]"), Error::SyntaxError},
      {with_checksum("80x24,0,0[40x24,0,0,1}"), Error::SyntaxError},
      {with_checksum("80x24,0,0{40x24,0,0,1"), Error::SyntaxError},
      {with_checksum("80x24,0,0,0,"), Error::SyntaxError},
      {with_checksum("80x24,0,0{40x24,0,0,1}x"), Error::SyntaxError},
      {with_checksum("80x24,0,0,"), Error::SyntaxError},
      {with_checksum("+80x24,0,0,0"), Error::SyntaxError},
      {with_checksum("80x24,0,0,99999999999999999999"), Error::SyntaxError},
      {with_checksum("80x24,a,0,0"), Error::SyntaxError},
  };
  for (const Case& c : cases) {
    FailingAllocator counting;
    auto layout = tmux_layout_parse(counting.allocator(), c.text);
    ASSERT_FALSE(layout) << c.text;
    EXPECT_EQ(layout.error(), c.error) << c.text;
    EXPECT_EQ(counting.live_bytes, 0u) << c.text;
  }
}

TEST(TmuxLayoutTest, DeepNestingNeedsNoCallStack) {
  // One pane inside 100000 lists; recursion at this depth could exhaust the call stack in parsing
  // or in the walk over the panes.
  std::string body = nested_layout_body(100000, 7);
  {
    TestArena arena;
    auto layout = tmux_layout_parse(arena.allocator, with_checksum(body));
    ASSERT_TRUE(layout);
    EXPECT_EQ(describe_panes(*layout), "7:1x1@0,0");
  }
  // The same depth closed wrongly at the top fails and frees every array.
  body.pop_back();
  FailingAllocator counting;
  // Without its last brace the body leaves the outermost list open. Pane 8 joins it, then ] stands
  // where } is due, so the failure comes when 99999 arrays are already finished and must all be
  // freed.
  auto broken = tmux_layout_parse(counting.allocator(), with_checksum(body + ",1x1,0,0,8]"));
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error(), Error::SyntaxError);
  EXPECT_EQ(counting.live_bytes, 0u);
}

TEST(TmuxLayoutTest, OutOfMemoryFreesEverything) {
  const std::string text = with_checksum("80x24,0,0{40x24,0,0[40x12,0,0,1,40x11,0,13,2],39x24,41,0,3}");
  TestArena arena;
  FailingAllocator counting{.parent = arena.allocator};
  // This first parse only counts the allocations. Its tree is dropped at once, and the arena
  // behind the counter frees it.
  ASSERT_TRUE(tmux_layout_parse(counting.allocator(), text));
  // Without this check a count of 0 would let the loop below pass without testing anything.
  ASSERT_GT(counting.allocations, 0u);
  for (size_t fail_at = 0; fail_at < counting.allocations; fail_at++) {
    FailingAllocator failing;
    // Fails each allocation in turn, so growing the stack, a child list or the finished list and
    // trimming an array are each hit at some index.
    failing.fail_index = fail_at;
    auto layout = tmux_layout_parse(failing.allocator(), text);
    ASSERT_FALSE(layout) << fail_at;
    EXPECT_EQ(layout.error(), Error::OutOfMemory);
    EXPECT_EQ(failing.live_bytes, 0u) << fail_at;
  }
}

}  // namespace tmux_layout_test
}  // namespace plinket::terminal
