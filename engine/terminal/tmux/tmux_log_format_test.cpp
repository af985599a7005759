#include "engine/terminal/tmux/tmux_log_format.h"

#include <gtest/gtest.h>

#include <string>

namespace plinket::terminal {
namespace tmux_log_format_test {

using N = TmuxNotificationTag;

template <typename T>
std::string format(const T& value) {
  ByteWriterGrowing growing(c_allocator());
  if constexpr (std::is_same_v<T, ViewerAction>) {
    EXPECT_TRUE(tmux_viewer_format_action(value, growing.writer));
  } else {
    EXPECT_TRUE(tmux_notification_format(value, growing.writer));
  }
  std::string text(byte_writer_growing_text(growing));
  byte_writer_growing_free(growing);
  return text;
}

TEST(TmuxLogFormatTest, WritesNotifications) {
  TmuxNotification enter(N::enter);
  TmuxNotification output(N::output);
  output.output = {.pane_id = 3, .data = "secret\r\n"};
  TmuxNotification block(N::block_err);
  block.block_err = "  all history\n";
  TmuxNotification session(N::session_changed);
  session.session_changed = {.id = 1, .name = "ab"};
  TmuxNotification panes(N::window_pane_changed);
  panes.window_pane_changed = {.window_id = 2, .pane_id = 5};
  TmuxNotification add(N::window_add);
  add.window_add = 9;
  struct Case {
    const TmuxNotification& notification;
    std::string_view text;
  };
  const Case cases[] = {
      {enter, "terminal.tmux.control.Notification{ .enter = void }"},
      {output, "terminal.tmux.control.Notification{ .output = .{ .pane_id = 3, .data = 8 bytes } }"},
      {block, "terminal.tmux.control.Notification{ .block_err = 14 bytes }"},
      {session, "terminal.tmux.control.Notification{ .session_changed = .{ .id = 1, .name = { 97, 98 } } }"},
      {panes, "terminal.tmux.control.Notification{ .window_pane_changed = .{ .window_id = 2, .pane_id = 5 } }"},
      {add, "terminal.tmux.control.Notification{ .window_add = .{ .id = 9 } }"},
  };
  for (const Case& c : cases) EXPECT_EQ(format(c.notification), c.text);
}

TEST(TmuxLogFormatTest, WritesActions) {
  ViewerAction exit;
  ViewerAction command;
  command.tag = ViewerActionTag::command;
  command.command = "display-message -p '#{version}'\n";
  ViewerWindow windows[2];
  ViewerAction list;
  list.tag = ViewerActionTag::windows;
  list.windows = windows;
  ViewerAction active;
  active.tag = ViewerActionTag::active_window;
  active.active_window = 7;
  EXPECT_EQ(format(exit), "terminal.tmux.viewer.Viewer.Action{ .exit = void }");
  EXPECT_EQ(format(command), "terminal.tmux.viewer.Viewer.Action{ .command = \"display-message -p '#{version}'\" }");
  EXPECT_EQ(format(list), "terminal.tmux.viewer.Viewer.Action{ .windows = [2 windows] }");
  EXPECT_EQ(format(active), "terminal.tmux.viewer.Viewer.Action{ .active_window = 7 }");
}

}  // namespace tmux_log_format_test
}  // namespace plinket::terminal
