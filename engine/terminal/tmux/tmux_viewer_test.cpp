#include "engine/terminal/tmux/tmux_viewer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/failing_allocator.h"
#include "engine/terminal/stream_terminal_test_util.h"

namespace plinket::terminal {
namespace {

using N = TmuxNotificationTag;
using Actions = std::vector<std::string>;

constexpr std::string_view kVersion = "display-message -p '#{version}'\n";
constexpr std::string_view kListWindows =
    "list-windows -F '#{session_id} #{window_id} #{window_width} #{window_height} #{window_layout}'\n";

std::string describe(const ViewerAction& action) {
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

TmuxNotification block(std::string_view text, bool is_error = false) {
  TmuxNotification n(is_error ? N::block_err : N::block_end);
  (is_error ? n.block_err : n.block_end) = text;
  return n;
}

TmuxNotification session(uint64_t id) {
  TmuxNotification n(N::session_changed);
  n.session_changed = {.id = id, .name = "main"};
  return n;
}

class TmuxViewerTest : public StreamTerminalLogTest {
 protected:
  void SetUp() override {
    StreamTerminalLogTest::SetUp();
    ASSERT_TRUE(tmux_viewer_init(viewer, counting.allocator()));
  }
  void TearDown() override {
    tmux_viewer_deinit(viewer);
    EXPECT_EQ(counting.live_bytes, 0u);
    StreamTerminalLogTest::TearDown();
  }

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

  std::vector<ViewerCommandKind> queued() const {
    std::vector<ViewerCommandKind> kinds;
    CommandQueue copy = viewer.queue;
    while (auto command = command_queue_pop(copy)) kinds.push_back(command->kind);
    return kinds;
  }

  FailingAllocator counting;
  Viewer viewer;
};

TEST_F(TmuxViewerTest, SendsTheVersionFirstAndOneCommandAtATime) {
  TmuxNotification output(N::output);
  output.output = {.pane_id = 1, .data = "x"};
  EXPECT_EQ(feed(output), Actions{});
  EXPECT_EQ(feed(block("")), Actions{});
  EXPECT_EQ(feed(output), Actions{});
  EXPECT_EQ(feed(session(1)), Actions{std::string(kVersion)});
  EXPECT_EQ(queued(), (std::vector{ViewerCommandKind::tmux_version, ViewerCommandKind::list_windows}));
  TmuxNotification add(N::window_add);
  add.window_add = 2;
  EXPECT_EQ(feed(add), Actions{});
  EXPECT_EQ(feed(block("3.4\n")), Actions{std::string(kListWindows)});
  EXPECT_EQ(std::string_view(viewer.version.data(), viewer.version.size()), "3.4");
  EXPECT_EQ(feed(block("")), (Actions{"windows 0", std::string(kListWindows)}));
  EXPECT_EQ(feed(block("")), Actions{"windows 0"});
}

TEST_F(TmuxViewerTest, BlockWithoutCommandIsLoggedOnly) {
  start();
  feed(block(""));
  for (bool is_error : {false, true}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(feed(block("x", is_error)), Actions{});
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(std::string("unexpected block output err=") + (is_error ? "true" : "false")), std::string::npos)
        << log;
  }
  EXPECT_EQ(viewer.state, ViewerState::running);
}

TEST_F(TmuxViewerTest, VersionAnswers) {
  feed(block(""));
  feed(session(1));
  EXPECT_EQ(feed(block("\n")), Actions{std::string(kListWindows)});
  EXPECT_TRUE(viewer.version.empty());
  EXPECT_EQ(feed(block("")), Actions{"windows 0"});
  TmuxViewerTest::TearDown();
  TmuxViewerTest::SetUp();
  feed(block(""));
  feed(session(1));
  EXPECT_EQ(feed(block("3.4 beta")), Actions{"exit"});
  EXPECT_EQ(viewer.state, ViewerState::defunct);
  testing::internal::CaptureStderr();
  EXPECT_EQ(feed(block("")), Actions{});
  EXPECT_NE(testing::internal::GetCapturedStderr().find("received notification in defunct state, ignoring"),
            std::string::npos);
}

TEST_F(TmuxViewerTest, WindowListAnswers) {
  struct Case {
    std::string_view answer;
    bool is_error;
    Actions actions;
    size_t windows;
  };
  const Case cases[] = {
      {"$1 @2 80 24 b25d,80x24,0,0,0\n$1 @3 159 48 d463,159x48,0,0{79x48,0,0,0,79x48,80,0,1}\n", false,
       {"windows 2"}, 2},
      {"", false, {"windows 0"}, 0},
      {"$1 @2 80 24\n", false, {"exit"}, 0},
      {"$1 @2 80 24 b25d,80x24,0,0,0 x\n", false, {"exit"}, 0},
      {"$1  @2 80 24 b25d,80x24,0,0,0\n", false, {"exit"}, 0},
      {"$1 @2 80 24  b25d,80x24,0,0,0\n", false, {"exit"}, 0},
      {"can't find session\n", true, {"exit"}, 0},
      {"$1 @2 80 24 b25d,80x24,0,0,0\n$1 @3 80 24 B25D,80x24,0,0,0\n", false, {"exit"}, 0},
  };
  for (const Case& c : cases) {
    TmuxViewerTest::TearDown();
    TmuxViewerTest::SetUp();
    start();
    EXPECT_EQ(feed(block(c.answer, c.is_error)), c.actions) << c.answer;
    EXPECT_EQ(viewer.windows.size(), c.windows) << c.answer;
  }
  ASSERT_EQ(viewer.state, ViewerState::defunct);
}

TEST_F(TmuxViewerTest, ActiveWindowOfThisSessionOnly) {
  start();
  TmuxNotification changed(N::session_window_changed);
  changed.session_window_changed = {.session_id = 2, .window_id = 5};
  EXPECT_EQ(feed(changed), Actions{});
  changed.session_window_changed.session_id = 1;
  EXPECT_EQ(feed(changed), Actions{"active 5"});
  EXPECT_EQ(feed(TmuxNotification(N::exit)), Actions{"exit"});
}

TmuxNotification layout_change(uint64_t window_id, std::string_view layout) {
  TmuxNotification n(N::layout_change);
  n.layout_change = {.window_id = window_id, .layout = layout};
  return n;
}

TEST_F(TmuxViewerTest, LayoutChangeRenewsTheLayoutOnly) {
  start();
  feed(block("$1 @2 80 24 b25d,80x24,0,0,0\n"));
  EXPECT_EQ(feed(layout_change(2, "d463,159x48,0,0{79x48,0,0,0,79x48,80,0,1}")), Actions{"windows 1"});
  ASSERT_EQ(viewer.windows.size(), 1u);
  EXPECT_EQ(viewer.windows[0].layout.kind, TmuxLayoutKind::braces);
  EXPECT_EQ(viewer.windows[0].width, 80u);
  testing::internal::CaptureStderr();
  EXPECT_EQ(feed(layout_change(9, "b25d,80x24,0,0,0")), Actions{});
  EXPECT_NE(testing::internal::GetCapturedStderr().find("layout change for unknown window id=9"), std::string::npos);
  EXPECT_EQ(feed(layout_change(2, "b25d,80x24,0,0{")), Actions{"exit"});
}

TEST_F(TmuxViewerTest, SessionChangeStartsOver) {
  start();
  feed(block("$1 @2 80 24 b25d,80x24,0,0,0\n"));
  TmuxNotification add(N::window_add);
  feed(add);
  EXPECT_EQ(feed(session(4)), (Actions{"windows 0", std::string(kListWindows)}));
  EXPECT_EQ(viewer.session_id, 4u);
  EXPECT_TRUE(viewer.windows.empty());
  EXPECT_EQ(std::string_view(viewer.version.data(), viewer.version.size()), "3.4");
  EXPECT_EQ(queued(), std::vector{ViewerCommandKind::list_windows});
}

TEST_F(TmuxViewerTest, StartFailureMakesTheViewerDefunct) {
  feed(block(""));
  counting.fail_index = counting.allocations;
  EXPECT_EQ(feed(session(1)), Actions{"exit"});
  counting.fail_index = SIZE_MAX;
}

}  // namespace
}  // namespace plinket::terminal
