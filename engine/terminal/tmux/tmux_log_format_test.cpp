#include "engine/terminal/tmux/tmux_log_format.h"

#include <gtest/gtest.h>

#include <string>

namespace plinket::terminal {
namespace {

using N = TmuxNotificationTag;

std::string format(const TmuxNotification& n) {
  ByteWriterGrowing growing(c_allocator());
  EXPECT_TRUE(tmux_notification_format(n, growing.writer));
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

}  // namespace
}  // namespace plinket::terminal
