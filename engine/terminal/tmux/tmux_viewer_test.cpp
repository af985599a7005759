/*
 * Feeds notifications to a viewer and compares the actions it returns, written as short strings,
 * along with its queue, windows and panes. The fixture's start leaves the version answered and the
 * window list request in flight, so the next block is read as a window list. The first tests
 * follow the order of commands and the state changes; the later ones follow panes as layouts come
 * and go, including failures part way through an update. Allocators that count let tests fail a
 * chosen allocation and compare the memory still in use.
 */
#include "engine/terminal/tmux/tmux_viewer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/terminal/tmux/tmux_viewer_test_util.h"

namespace plinket::terminal {
namespace tmux_viewer_test {

using N = TmuxNotificationTag;
using Actions = std::vector<std::string>;

// Output and the first block lead to no action; the session change sends the version request. The
// added window queues a third command while that one is in flight, so nothing is sent for it until
// the first window list is answered, which is why two lists are requested in a row.
TEST_F(TmuxViewerTest, SendsTheVersionFirstAndOneCommandAtATime) {
  EXPECT_EQ(feed(output(1, "x")), Actions{});
  EXPECT_EQ(feed(block("")), Actions{});
  EXPECT_EQ(feed(output(1, "x")), Actions{});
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
  // Answers the window list request, which leaves the queue empty, so the blocks below have no
  // command to belong to.
  feed(block(""));
  for (bool is_error : {false, true}) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(feed(block("x", is_error)), Actions{});
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(std::string("unexpected block output err=") + (is_error ? "true" : "false")), std::string::npos)
        << log;
  }
  EXPECT_EQ(viewer.state, ViewerState::running);
}

// A blank version is accepted and the window list follows, whereas two words end the viewer. Once
// defunct, it returns an empty list and not a second exit.
TEST_F(TmuxViewerTest, VersionAnswers) {
  feed(block(""));
  feed(session(1));
  EXPECT_EQ(feed(block("\n")), Actions{std::string(kListWindows)});
  EXPECT_TRUE(viewer.version.empty());
  EXPECT_EQ(feed(block("")), Actions{"windows 0"});
  restart();
  feed(block(""));
  feed(session(1));
  EXPECT_EQ(feed(block("3.4 beta")), Actions{"exit"});
  EXPECT_EQ(viewer.state, ViewerState::defunct);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(feed(block("")), Actions{});
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("received notification in defunct state, ignoring"),
            std::string::npos);
}

TEST_F(TmuxViewerTest, WindowListAnswers) {
  struct Case {
    std::string_view answer;
    bool is_error;
    Actions actions;
    size_t windows;
  };
  // In the first case pane 0 stands in both windows and pane 1 in the second, yet one command
  // alone goes out, since the rest wait their turn. The last case has a good first line and a
  // refused checksum in the second: no window is kept from such an answer.
  const Case cases[] = {
      {"$1 @2 80 24 b25d,80x24,0,0,0\n$1 @3 159 48 d463,159x48,0,0{79x48,0,0,0,79x48,80,0,1}\n", false,
       {"windows 2", "capture-pane -p -e -q -S - -E -1 -t %0\n"}, 2},
      {"", false, {"windows 0"}, 0},
      {"$1 @2 80 24\n", false, {"exit"}, 0},
      {"$1 @2 80 24 b25d,80x24,0,0,0 x\n", false, {"exit"}, 0},
      {"$1  @2 80 24 b25d,80x24,0,0,0\n", false, {"exit"}, 0},
      {"$1 @2 80 24  b25d,80x24,0,0,0\n", false, {"exit"}, 0},
      {"can't find session\n", true, {"exit"}, 0},
      {"$1 @2 80 24 b25d,80x24,0,0,0\n$1 @3 80 24 B25D,80x24,0,0,0\n", false, {"exit"}, 0},
  };
  for (const Case& c : cases) {
    restart();
    start();
    EXPECT_EQ(feed(block(c.answer, c.is_error)), c.actions) << c.answer;
    EXPECT_EQ(viewer.windows.size(), c.windows) << c.answer;
  }
  ASSERT_EQ(viewer.state, ViewerState::defunct);
}

TEST_F(TmuxViewerTest, ActiveWindowOfThisSessionOnly) {
  start();
  TmuxNotification changed(N::session_window_changed);
  // The viewer belongs to session 1, so the change reported for session 2 gives no action.
  changed.session_window_changed = {.session_id = 2, .window_id = 5};
  EXPECT_EQ(feed(changed), Actions{});
  changed.session_window_changed.session_id = 1;
  EXPECT_EQ(feed(changed), Actions{"active 5"});
  EXPECT_EQ(feed(TmuxNotification(N::exit)), Actions{"exit"});
}

TEST_F(TmuxViewerTest, LayoutChangeRenewsTheLayoutOnly) {
  start();
  feed(block("$1 @2 80 24 b25d,80x24,0,0,0\n"));
  // The new layout brings pane 1, but a capture of pane 0 is still in flight, so the captures for
  // pane 1 just queue and the windows action stands alone.
  EXPECT_EQ(feed(layout_change(2, "d463,159x48,0,0{79x48,0,0,0,79x48,80,0,1}")), Actions{"windows 1"});
  ASSERT_EQ(viewer.windows.size(), 1u);
  EXPECT_EQ(viewer.windows[0].layout.kind, TmuxLayoutKind::braces);
  // The layout now spans 159 columns while the window still records the 80 from its list line.
  EXPECT_EQ(viewer.windows[0].width, 80u);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(feed(layout_change(9, "b25d,80x24,0,0,0")), Actions{});
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("layout change for unknown window id=9"), std::string::npos);
  EXPECT_EQ(feed(layout_change(2, "b25d,80x24,0,0{")), Actions{"exit"});
}

TEST_F(TmuxViewerTest, SessionChangeStartsOver) {
  start();
  feed(block("$1 @2 80 24 b25d,80x24,0,0,0\n"));
  // Leaves one more window list request in the queue, which the session change must drop: a single
  // request remains afterwards.
  TmuxNotification add(N::window_add);
  feed(add);
  // The version is kept from the old session, so it is not asked for again and the window list
  // request goes out at once.
  EXPECT_EQ(feed(session(4)), (Actions{"windows 0", std::string(kListWindows)}));
  EXPECT_EQ(viewer.session_id, 4u);
  EXPECT_TRUE(viewer.windows.empty());
  EXPECT_TRUE(pane_ids().empty());
  EXPECT_EQ(std::string_view(viewer.version.data(), viewer.version.size()), "3.4");
  EXPECT_EQ(queued(), std::vector{ViewerCommandKind::list_windows});
}

using K = ViewerCommandKind;

// The first pair captures the primary screen and the second pair the alternate one.
const std::vector<K> kNewPane = {K::capture_history, K::capture_visible, K::capture_history, K::capture_visible};

// Gives four captures for each pane and one closing list-panes, so 9 commands for two panes.
std::vector<K> captures_then_list_panes(size_t panes) {
  std::vector<K> kinds;
  for (size_t i = 0; i < panes; i++) kinds.insert(kinds.end(), kNewPane.begin(), kNewPane.end());
  kinds.push_back(K::list_panes);
  return kinds;
}

// Window 2, 159 by 48, split into panes 3 and 4, every capture answered.
class TmuxViewerPanesTest : public TmuxViewerTest {
 protected:
  void open_window() {
    start();
    feed(block("$1 @2 159 48 " + with_checksum("159x48,0,0{79x48,0,0,3,79x48,80,0,4}")));
    drain();
  }
};

TEST_F(TmuxViewerPanesTest, NewPanesAreCapturedInOrderThenListed) {
  start();
  EXPECT_EQ(feed(block("$1 @2 159 48 " + with_checksum("159x48,0,0{79x48,0,0,3,79x48,80,0,4}"))),
            (Actions{"windows 1", "capture-pane -p -e -q -S - -E -1 -t %3\n"}));
  EXPECT_EQ(queued(), captures_then_list_panes(2));
  std::vector<std::pair<uint64_t, bool>> targets;
  for (CommandQueue copy = viewer.queue; auto command = command_queue_pop(copy);) {
    if (command->kind != K::list_panes) targets.emplace_back(command->pane_id, command->alternate);
  }
  // Everything about pane 3 comes before pane 4, following the order in which the layout names
  // them.
  EXPECT_EQ(targets, (std::vector<std::pair<uint64_t, bool>>{
                         {3, false}, {3, false}, {3, true}, {3, true}, {4, false}, {4, false}, {4, true}, {4, true}}));
  EXPECT_EQ(pane_ids(), (std::vector<uint64_t>{3, 4}));
  // The terminal has the size of the pane's own leaf, 79 by 48, and not the window's 159 by 48.
  EXPECT_EQ(pane(4).cols, 79u);
  EXPECT_EQ(pane(4).rows, 48u);
}

TEST_F(TmuxViewerPanesTest, LayoutChangeFollowsThePanes) {
  open_window();
  // Taken while two terminals are alive, to compare after one pane has been swapped for another of
  // the same size.
  size_t pages_of_two = pages.live_bytes;
  // Pane 4 goes and 5 comes: 5 alone is captured, and sent at once.
  EXPECT_EQ(feed(layout_change(2, with_checksum("159x48,0,0{79x48,0,0,3,79x48,80,0,5}"))),
            (Actions{"windows 1", "capture-pane -p -e -q -S - -E -1 -t %5\n"}));
  EXPECT_EQ(queued(), captures_then_list_panes(1));
  EXPECT_EQ(pane_ids(), (std::vector<uint64_t>{3, 5}));
  drain();
  EXPECT_EQ(pages.live_bytes, pages_of_two) << "pane 4's terminal is still allocated";
  // Sizes only: nothing queued, and terminals keep their sizes.
  EXPECT_EQ(feed(layout_change(2, with_checksum("159x48,0,0{99x48,0,0,3,59x48,100,0,5}"))), Actions{"windows 1"});
  EXPECT_TRUE(queued().empty());
  EXPECT_EQ(pane(3).cols, 79u);
}

TEST_F(TmuxViewerPanesTest, PaneSizeOutsideTerminalLimitsStopsTheUpdate) {
  open_window();
  // Pane 3 is known and is carried over without a size check, so it is the new pane 5, with 70000
  // rows against a limit of 65535, that stops the update.
  EXPECT_EQ(feed(layout_change(2, with_checksum("159x70000,0,0{79x70000,0,0,3,79x70000,80,0,5}"))), Actions{"exit"});
  EXPECT_EQ(viewer.state, ViewerState::defunct);
  EXPECT_EQ(pane_ids(), (std::vector<uint64_t>{3, 4}));
  EXPECT_TRUE(queued().empty());
}

TEST_F(TmuxViewerPanesTest, WindowUpdateFailureChangesNothing) {
  open_window();
  // No layout text gives width 0, so these windows are built by hand; pane 8
  // gets a terminal before pane 9 fails, and loses it again.
  ViewerWindow added{.id = 6, .width = 10, .height = 5, .layout_storage = {.parent = counting.allocator()}};
  added.layout = TmuxLayout{.width = 10, .height = 5, .content = {.pane = 8}};
  ViewerWindow zero{.id = 7, .width = 80, .height = 24, .layout_storage = {.parent = counting.allocator()}};
  zero.layout = TmuxLayout{.width = 0, .height = 24, .content = {.pane = 9}};
  // This copy shares its layout storage with the viewer's own window, so the failed update must
  // not free it; the viewer goes on using that storage.
  ViewerWindow keep = viewer.windows[0];
  ViewerWindow list[] = {keep, added, zero};
  EXPECT_EQ(tmux_viewer_set_windows(viewer, list).error(), Error::InvalidLayout);
  EXPECT_EQ(pane_ids(), (std::vector<uint64_t>{3, 4}));
  EXPECT_EQ(viewer.windows.size(), 1u);
  EXPECT_TRUE(queued().empty());
}

// The second mention of pane 3 finds it already in the new map, so it gets neither a second
// terminal nor a second set of captures.
TEST_F(TmuxViewerPanesTest, PaneNamedByTwoWindowsHasOneTerminal) {
  start();
  feed(block("$1 @2 80 24 " + with_checksum("80x24,0,0,3") + "\n$1 @5 80 24 " + with_checksum("80x24,0,0,3")));
  EXPECT_EQ(pane_ids(), std::vector<uint64_t>{3});
  EXPECT_EQ(queued(), captures_then_list_panes(1));
}

TEST_F(TmuxViewerPanesTest, DeeplyNestedLayoutFindsItsPaneWithoutRecursion) {
  start();
  // The layout nests 100000 levels around a single pane, a depth that a call per level would be
  // likely to overrun the stack with.
  feed(block("$1 @2 1 1 " + with_checksum(nested_layout_body(100000, 7))));
  EXPECT_EQ(pane_ids(), std::vector<uint64_t>{7});
}

TEST_F(TmuxViewerPanesTest, OutOfMemoryAnywhereInAWindowListLeavesNothingBehind) {
  const std::string answer = "$1 @2 159 48 " + with_checksum("159x48,0,0{79x48,0,0,3,79x48,80,0,4}") + "\n$1 @3 80 24 " +
                             with_checksum("80x24,0,0,5");
  // Each round starts afresh and makes the allocation `k` places after start fail, so the failure
  // moves one step further through the answer's handling. The loop ends with the first round that
  // does not exit, when `k` lies beyond the allocations needed.
  for (size_t k = 0;; k++) {
    restart();
    start();
    counting.fail_index = counting.allocations + k;
    Actions actions = feed(block(answer));
    // Lifted before the checks, so that the next round's restart can allocate again.
    counting.fail_index = SIZE_MAX;
    if (actions != Actions{"exit"}) {
      EXPECT_EQ(pane_ids(), (std::vector<uint64_t>{3, 4, 5}));
      break;
    }
    // Panes 3 and 4 or the first window may already have been built when the failure comes; none
    // of them may stay behind.
    EXPECT_TRUE(pane_ids().empty()) << k;
    EXPECT_TRUE(viewer.windows.empty()) << k;
    EXPECT_TRUE(queued().empty()) << k;
  }
}

TEST_F(TmuxViewerPanesTest, ListPanesLinesApplyUntilABadOne) {
  start();
  // Two new panes queue eight captures and one list-panes; the loop answers the captures with
  // blank blocks until list-panes alone is left.
  feed(block("$1 @2 159 48 " + with_checksum("159x48,0,0{79x48,0,0,3,79x48,80,0,4}")));
  while (queued().size() > 1) feed(block(""));
  // Completes a pane line to 25 fields after the id and the cursor position, with several flags
  // left empty, which is allowed.
  const std::string tail = ";1;;;;0;0;0;0;1;0;0;0;0;0;0;0;0;;;0;47;8";
  ::testing::internal::CaptureStderr();
  // The four lines are a tracked pane, an untracked one, another tracked one and a line whose id
  // lacks its `%`. The second is skipped and the last is fatal, yet the cursors set by the first
  // and third remain.
  EXPECT_EQ(feed(block("%3;5;6" + tail + "\n%9;1;1" + tail + "\n%4;7;8" + tail + "\n3;1;1" + tail)),
            Actions{"exit"});
  std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("received pane state for untracked pane id=9"), std::string::npos) << log;
  EXPECT_NE(log.find("failed to parse list-panes line: 3;1;1"), std::string::npos) << log;
  EXPECT_EQ(pane(3).active->cursor.x, 5u);
  EXPECT_EQ(pane(4).active->cursor.y, 8u);
  EXPECT_EQ(viewer.state, ViewerState::defunct);
}

TEST_F(TmuxViewerTest, StartFailureMakesTheViewerDefunct) {
  feed(block(""));
  // Makes the first allocation after the session change fail, before the viewer has reached its
  // running state.
  counting.fail_index = counting.allocations;
  EXPECT_EQ(feed(session(1)), Actions{"exit"});
  counting.fail_index = SIZE_MAX;
}

}  // namespace tmux_viewer_test
}  // namespace plinket::terminal
