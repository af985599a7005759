/*
 * Maps a parsed OSC command to the action a stream handler receives, by a switch on the command's
 * tag. Most cases make an action with the matching tag and then fill in its payload; window titles
 * and mouse shapes are checked by helpers first and can be refused with a warning. Some payloads
 * are assigned from the command while others are pointers into it, so the command has to outlive
 * any use of the action. Commands without an action return nothing, some of them after a log line.
 */
#include "engine/terminal/stream_osc_dispatch.h"

#include "engine/base/log.h"
#include "pkg/simdutf/simdutf.h"

namespace plinket::terminal {

namespace {

using T = StreamActionTag;

// Only the error code matters here, not where the fault lies. An empty string is valid.
bool valid_utf8(std::string_view text) {
  return simdutf::validate_utf8_with_errors(text.data(), text.size()).error == simdutf::SUCCESS;
}

// One malformed sequence anywhere refuses the whole title; it is neither cut short nor repaired,
// and no title action is emitted.
std::optional<StreamAction> window_title(std::string_view title) {
  if (!valid_utf8(title)) {
    log_stream_title_invalid_utf8();
    return std::nullopt;
  }
  StreamAction action(T::window_title);
  action.window_title = title;
  return action;
}

std::optional<StreamAction> mouse_shape(std::string_view name) {
  // Tested before the lookup, so that an empty name means going back to the default shape and is
  // not logged as an unknown one.
  if (name.empty()) return StreamAction(T::mouse_shape_reset);
  std::optional<MouseShape> shape = mouse_shape_from_name(name);
  if (!shape) {
    log_stream_unknown_cursor_shape(name);
    return std::nullopt;
  }
  StreamAction action(T::mouse_shape);
  action.mouse_shape = *shape;
  return action;
}

}  // namespace

// Takes the command by reference and hands out addresses of its members in several cases. A caller
// must use the action before the command is destroyed or reused for the next sequence.
std::optional<StreamAction> stream_osc_decode(const OscCommand& command) {
  using C = OscCommandTag;
  // A placeholder that the cases replace as a whole. Each must assign the tagged action first and
  // the payload second, since the assignment overwrites whatever payload was there.
  StreamAction action;
  switch (command.tag) {
    case C::invalid:
      log_stream_invalid_osc();
      return std::nullopt;
    case C::change_window_title:
      return window_title(command.change_window_title);
    case C::change_window_icon:
      log_stream_osc1_icon_ignored(command.change_window_icon);
      return std::nullopt;
    case C::semantic_prompt:
      action = StreamAction(T::semantic_prompt);
      action.semantic_prompt = command.semantic_prompt;
      return action;
    case C::clipboard_contents:
      action = StreamAction(T::clipboard_contents);
      action.clipboard_contents = command.clipboard_contents;
      return action;
    case C::report_pwd:
      action = StreamAction(T::report_pwd);
      action.report_pwd = command.report_pwd;
      return action;
    case C::mouse_shape:
      return mouse_shape(command.mouse_shape);
    case C::color_operation:
      action = StreamAction(T::color_operation);
      // Points into `command`, as do the kitty clipboard, drag and drop, notification and color
      // cases and the hierarchical context.
      action.color_operation = &command.color_operation;
      return action;
    case C::show_desktop_notification:
      action = StreamAction(T::show_desktop_notification);
      action.show_desktop_notification = command.show_desktop_notification;
      return action;
    case C::hyperlink_start:
      action = StreamAction(T::start_hyperlink);
      action.start_hyperlink = command.hyperlink_start;
      return action;
    case C::hyperlink_end:
      return StreamAction(T::end_hyperlink);
    case C::conemu_progress_report:
      action = StreamAction(T::progress_report);
      action.progress_report = command.conemu_progress_report;
      return action;
    case C::kitty_clipboard_protocol:
      action = StreamAction(T::kitty_clipboard);
      action.kitty_clipboard = &command.kitty_clipboard_protocol;
      return action;
    case C::kitty_dnd_protocol:
      action = StreamAction(T::kitty_dnd);
      action.kitty_dnd = &command.kitty_dnd_protocol;
      return action;
    // Unlike `invalid`, which is logged and dropped, an unknown command still reaches the handler,
    // with its content as payload.
    case C::unknown:
      action = StreamAction(T::osc_unknown);
      action.osc_unknown = command.unknown;
      return action;
    // No action carries these: the terminal's handlers leave them alone.
    case C::conemu_sleep:
    case C::conemu_show_message_box:
    case C::conemu_change_tab_title:
    case C::conemu_wait_input:
    case C::conemu_guimacro:
    case C::conemu_run_process:
    case C::conemu_output_environment_variable:
    case C::conemu_xterm_emulation:
    case C::conemu_comment:
    case C::kitty_text_sizing:
      // Returns without logging: these commands were parsed properly and are merely not acted on.
      return std::nullopt;
    case C::kitty_desktop_notification:
      action = StreamAction(T::kitty_desktop_notification);
      action.kitty_desktop_notification = &command.kitty_desktop_notification;
      return action;
    case C::kitty_color_protocol:
      action = StreamAction(T::kitty_color_report);
      action.kitty_color_report = &command.kitty_color_protocol;
      return action;
    case C::program_status:
      action = StreamAction(T::program_status);
      action.program_status = command.program_status;
      return action;
    case C::hierarchical_context:
      action = StreamAction(T::hierarchical_context);
      action.hierarchical_context = &command.hierarchical_context;
      return action;
  }
  // Reached only if the tag matches none of the cases. With no `default` in the switch, a compiler
  // that checks enum switches can point out a tag added later without a case.
  return std::nullopt;
}

// Leaves the title out of the message, as its bytes have just failed the UTF-8 check.
void log_stream_title_invalid_utf8() {
  log_warn("stream", "change title request: invalid utf-8, ignoring request");
}

void log_stream_osc1_icon_ignored(std::string_view icon) {
  log_warn("stream", "OSC 1 (change icon) received and ignored icon={}", icon);
}

// Called only for names that are not empty, at least from `mouse_shape`, so the text after the
// colon shows what the program asked for.
void log_stream_unknown_cursor_shape(std::string_view name) {
  log_warn("stream", "unknown cursor shape: {}", name);
}

}  // namespace plinket::terminal
