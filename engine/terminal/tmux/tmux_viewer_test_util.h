// A tmux viewer driven by notifications, for tests: its actions as text, the
// kinds of its queued commands and its panes' terminals. Every byte it owned
// is checked back at teardown.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/failing_allocator.h"
#include "engine/terminal/page/page_memory.h"
#include "engine/terminal/stream_terminal_test_util.h"
#include "engine/terminal/tmux/tmux_layout_test_util.h"
#include "engine/terminal/tmux/tmux_viewer.h"

namespace plinket::terminal {

inline constexpr std::string_view kVersion = "display-message -p '#{version}'\n";
inline constexpr std::string_view kListWindows =
    "list-windows -F '#{session_id} #{window_id} #{window_width} #{window_height} #{window_layout}'\n";

// Reads just the field that the tag selects and returns owned text, so a test can compare whole
// lists of strings: two windows give "windows 2", active window 7 gives "active 7". The "?" is
// left for a tag outside the four cases.
inline std::string describe(const ViewerAction& action) {
  switch (action.tag) {
    case ViewerActionTag::exit:
      return "exit";
    case ViewerActionTag::command:
      return std::string(action.command);
    case ViewerActionTag::windows:
      return "windows " + std::to_string(action.windows.size());
    case ViewerActionTag::active_window:
      return "active " + std::to_string(action.active_window);
  }
  return "?";
}

// `is_error` picks the tag and the field together; the two have to agree, because the tag says
// which field holds the text.
inline TmuxNotification block(std::string_view text, bool is_error = false) {
  TmuxNotification n(is_error ? TmuxNotificationTag::block_err : TmuxNotificationTag::block_end);
  (is_error ? n.block_err : n.block_end) = text;
  return n;
}

inline TmuxNotification session(uint64_t id) {
  TmuxNotification n(TmuxNotificationTag::session_changed);
  n.session_changed = {.id = id, .name = "main"};
  return n;
}

inline TmuxNotification layout_change(uint64_t window_id, std::string_view layout) {
  TmuxNotification n(TmuxNotificationTag::layout_change);
  n.layout_change = {.window_id = window_id, .layout = layout};
  return n;
}

inline TmuxNotification output(uint64_t pane_id, std::string_view data) {
  TmuxNotification n(TmuxNotificationTag::output);
  n.output = {.pane_id = pane_id, .data = data};
  return n;
}


class TmuxViewerTest : public StreamTerminalLogTest {
 protected:
  using Actions = std::vector<std::string>;

  void SetUp() override {
    // The base fixture is set up first and, in TearDown, torn down last, so it encloses the
    // viewer's whole life.
    StreamTerminalLogTest::SetUp();
    ASSERT_TRUE(tmux_viewer_init(viewer, pages.allocator(), counting.allocator()));
  }
  void TearDown() override {
    // The viewer has to give its memory back before the counters are read; each must then be
    // exactly 0.
    tmux_viewer_deinit(viewer);
    EXPECT_EQ(counting.live_bytes, 0u);
    EXPECT_EQ(pages.live_bytes, 0u);
    StreamTerminalLogTest::TearDown();
  }
  // Ends one viewer with the full leak check and begins another within the same test. The
  // qualified calls run this class's versions even when a derived fixture overrides them.
  void restart() {
    TmuxViewerTest::TearDown();
    TmuxViewerTest::SetUp();
  }

  // Each action becomes text inside the loop, so the result stays usable after later
  // notifications.
  Actions feed(const TmuxNotification& n) {
    Actions out;
    for (const ViewerAction& action : tmux_viewer_handle_notification(viewer, n)) out.push_back(describe(action));
    return out;
  }

  // Through the opening block and the session start, version answered.
  void start() {
    feed(block(""));
    feed(session(1));
    feed(block("3.4\n"));
  }

  // Answers every queued command with an empty block.
  void drain() {
    while (command_queue_count(viewer.queue) > 0) feed(block(""));
  }

  std::vector<ViewerCommandKind> queued() const {
    std::vector<ViewerCommandKind> kinds;
    // Popping empties the queue it works on, so it runs on a copy and viewer.queue keeps its
    // count.
    CommandQueue copy = viewer.queue;
    while (auto command = command_queue_pop(copy)) kinds.push_back(command->kind);
    return kinds;
  }

  std::vector<uint64_t> pane_ids() const {
    std::span<const uint64_t> ids = indexed_map_keys(viewer.panes);
    return {ids.begin(), ids.end()};
  }

  Terminal& pane(uint64_t id) {
    ViewerPane* found = indexed_map_get(viewer.panes, id);
    EXPECT_NE(found, nullptr) << id;
    return found->terminal;
  }

  // Page memory and the viewer's other memory are counted apart, so a failed check tells which
  // kind leaked. Both allocators are declared before the viewer and so are destroyed after it.
  FailingAllocator pages{.parent = page_block_allocator()};
  FailingAllocator counting;
  Viewer viewer;
};

}  // namespace plinket::terminal
