/*
 * Renders viewer actions and control-mode notifications as text for the log. Both entry points
 * write a type name, the tag and a payload through Fields, which keeps the first write error, so
 * the code between needs no checks and the error is returned at the end. Pane output and command
 * blocks appear as a byte count, while names and layouts are written as lists of byte values.
 */
#include "engine/terminal/tmux/tmux_log_format.h"

#include <fmt/format.h>

#include <string_view>

#include "engine/terminal/tmux/tmux_response.h"

namespace plinket::terminal {
namespace {

using N = TmuxNotificationTag;

// Writes ".{ .a = 1, .b = { 104, 105 } }" field by field.
struct Fields {
  ByteWriter& writer;
  Result<void> result{};
  bool first = true;

  // After the first failed write the later ones are skipped, so the first error is the one
  // returned. Text written before it is not taken back.
  void text(std::string_view part) {
    if (result) result = byte_writer_write_text(writer, part);
  }
  void name(std::string_view field) {
    // The first field follows "{" with a blank, later ones follow a comma. Two numbers give "
    // .window_id = 5, .pane_id = 9".
    text(first ? " ." : ", .");
    first = false;
    text(field);
    text(" = ");
  }
  Fields& number(std::string_view field, uint64_t value) {
    name(field);
    text(fmt::format_int(value).c_str());
    return *this;
  }
  // The text "ab" becomes { 97, 98 }, and an empty one leaves two blanks between the braces.
  Fields& bytes(std::string_view field, std::string_view value) {
    name(field);
    text("{ ");
    for (size_t i = 0; i < value.size(); i++) {
      if (i > 0) text(", ");
      // Without the cast a byte such as 0xc3 would print as -61 where char is signed; it has to be
      // 195.
      text(fmt::format_int(static_cast<unsigned char>(value[i])).c_str());
    }
    text(" }");
    return *this;
  }
  // Writes the size in place of the content, which keeps long pane output out of the log.
  Fields& length(std::string_view field, std::string_view value) {
    name(field);
    text(fmt::format_int(value.size()).c_str());
    text(" bytes");
    return *this;
  }
};

// The first switch deals with the tags written without braces and returns. The rest share the
// opening and closing braces around the second switch, so window 5 added gives .{ .id = 5 }.
void payload(const TmuxNotification& n, Fields& out) {
  switch (n.tag) {
    case N::enter:
    case N::exit:
    case N::sessions_changed:
      out.text("void");
      return;
    case N::block_end:
    case N::block_err: {
      std::string_view block = n.tag == N::block_end ? n.block_end : n.block_err;
      out.text(fmt::format_int(block.size()).c_str());
      out.text(" bytes");
      return;
    }
    default:
      break;
  }
  out.text(".{");
  switch (n.tag) {
    case N::output:
      out.number("pane_id", n.output.pane_id).length("data", n.output.data);
      break;
    case N::session_changed:
      out.number("id", n.session_changed.id).bytes("name", n.session_changed.name);
      break;
    case N::layout_change:
      out.number("window_id", n.layout_change.window_id)
          .bytes("layout", n.layout_change.layout)
          .bytes("visible_layout", n.layout_change.visible_layout)
          .bytes("raw_flags", n.layout_change.raw_flags);
      break;
    case N::window_add:
      out.number("id", n.window_add);
      break;
    case N::window_close:
      out.number("id", n.window_close);
      break;
    case N::window_renamed:
      out.number("id", n.window_renamed.id).bytes("name", n.window_renamed.name);
      break;
    case N::window_pane_changed:
      out.number("window_id", n.window_pane_changed.window_id).number("pane_id", n.window_pane_changed.pane_id);
      break;
    case N::session_window_changed:
      out.number("session_id", n.session_window_changed.session_id)
          .number("window_id", n.session_window_changed.window_id);
      break;
    case N::client_detached:
      out.bytes("client", n.client_detached);
      break;
    case N::client_session_changed:
      out.bytes("client", n.client_session_changed.client)
          .number("session_id", n.client_session_changed.session_id)
          .bytes("name", n.client_session_changed.name);
      break;
    default:
      break;
  }
  out.text(" }");
}

// The return after the switch answers for a value outside the listed tags.
std::string_view action_name(ViewerActionTag tag) {
  switch (tag) {
    case ViewerActionTag::exit:
      return "exit";
    case ViewerActionTag::command:
      return "command";
    case ViewerActionTag::windows:
      return "windows";
    case ViewerActionTag::active_window:
      return "active_window";
  }
  return "exit";
}

}  // namespace

// A list of two windows is written as [2 windows], without their content.
Result<void> tmux_viewer_format_action(const ViewerAction& action, ByteWriter& writer) {
  Fields out{writer};
  out.text("terminal.tmux.viewer.Viewer.Action{ .");
  out.text(action_name(action.tag));
  out.text(" = ");
  switch (action.tag) {
    case ViewerActionTag::exit:
      out.text("void");
      break;
    case ViewerActionTag::command:
      out.text("\"");
      // The command is trimmed so that a line end does not split the log line. Quotes inside it
      // are not escaped.
      out.text(tmux_response_trim(action.command));
      out.text("\"");
      break;
    case ViewerActionTag::windows:
      out.text("[");
      out.text(fmt::format_int(action.windows.size()).c_str());
      out.text(" windows]");
      break;
    case ViewerActionTag::active_window:
      out.text(fmt::format_int(action.active_window).c_str());
      break;
  }
  out.text(" }");
  return out.result;
}

// A finished block holding "hello" ends up as terminal.tmux.control.Notification{ .block_end = 5
// bytes }.
Result<void> tmux_notification_format(const TmuxNotification& notification, ByteWriter& writer) {
  Fields out{writer};
  out.text("terminal.tmux.control.Notification{ .");
  out.text(tmux_notification_tag_name(notification.tag));
  out.text(" = ");
  payload(notification, out);
  out.text(" }");
  return out.result;
}

}  // namespace plinket::terminal
