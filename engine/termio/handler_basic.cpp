/*
 * Carries out the simpler stream actions by changing the terminal, queueing a reply to the program
 * or messaging the surface. DCS input takes a longer path: hook, put and unhook feed the shared
 * DCS parser, and whichever call completes a command hands it to finish_dcs, which runs and frees
 * it. A tmux session spans many such commands, so its viewer is kept in the handler from the enter
 * notification to the exit one. The commands the viewer asks for go out through the same write
 * queue as ordinary replies.
 */
#include "engine/termio/handler_basic.h"

#include <array>

#include "engine/base/byte_writer.h"
#include "engine/base/log.h"
#include "engine/terminal/kitty/kitty_clipboard.h"
#include "engine/terminal/stream_terminal_dcs.h"
#include "engine/terminal/terminal.h"
#include "engine/terminal/terminal_cursor_motion.h"
#include "engine/terminal/terminal_decaln.h"
#include "engine/terminal/terminal_full_reset.h"
#include "engine/terminal/terminal_index.h"
#include "engine/terminal/terminal_print.h"
#include "engine/terminal/tmux/tmux_control.h"
#include "engine/terminal/tmux/tmux_log_format.h"
#include "engine/terminal/xtgettcap_table.h"
#include "engine/termio/handler_titles.h"
#include "engine/termio/program_status.h"

namespace plinket::termio {

namespace {

using T = terminal::StreamActionTag;

void log_failure(Result<void> result, T tag) {
  if (!result) [[unlikely]] log_io_handler_action_error(tag, result.error());
}

// Most calls bring no command, since the string is still being collected. A command is released
// whether or not it ran well, and only after the run, which reads from it; the Result is kept
// aside so that the error can be logged last.
void finish_dcs(TermioStreamHandler& handler, std::optional<terminal::DcsCommand> command, T tag) {
  if (!command) return;
  Result<void> ran = tmux_control_event(handler, *command);
  terminal::dcs_command_deinit(*command);
  log_failure(ran, tag);
}

}  // namespace

void handler_print(TermioStreamHandler& handler, uint32_t codepoint) {
  log_failure(terminal::terminal_print(*handler.terminal, codepoint), T::print);
}

// Does the same work as handler_index; only the tag differs, so that the log tells which action
// failed.
void handler_linefeed(TermioStreamHandler& handler) {
  log_failure(terminal::terminal_index(*handler.terminal), T::linefeed);
}

void handler_index(TermioStreamHandler& handler) {
  log_failure(terminal::terminal_index(*handler.terminal), T::index);
}

void handler_next_line(TermioStreamHandler& handler) {
  Result<void> indexed = terminal::terminal_index(*handler.terminal);
  if (!indexed) return log_io_handler_action_error(T::next_line, indexed.error());
  terminal::terminal_carriage_return(*handler.terminal);
}

void handler_decaln(TermioStreamHandler& handler) {
  log_failure(terminal::terminal_decaln(*handler.terminal), T::decaln);
}

void handler_horizontal_tab(TermioStreamHandler& handler, uint16_t count) {
  terminal::terminal_horizontal_tab(*handler.terminal, count);
}

void handler_bell(TermioStreamHandler& handler) {
  runtime::SurfaceMessage message;
  message.tag = runtime::SurfaceMessageTag::ring_bell;
  handler_send_surface_message(handler, message);
}

// The answerback belongs to the handler and is not a constant, so it goes through the copying
// write and not through handler_queue_static, which passes on only an address.
void handler_enquiry(TermioStreamHandler& handler) {
  log_failure(handler_queue_write(handler, handler.enquiry_response), T::enquiry);
}

void handler_device_attributes(TermioStreamHandler& handler, terminal::DeviceAttributesRequest request) {
  using R = terminal::DeviceAttributesRequest;
  switch (request) {
    case R::primary: {
      // Only the deny policy selects the reply without 52; under every other policy the full one
      // is sent.
      bool deny = handler.clipboard_write == ClipboardWritePolicy::deny;
      return handler_queue_static(handler, deny ? kPrimaryAttributesNoClipboard : kPrimaryAttributes);
    }
    case R::secondary:
      return handler_queue_static(handler, kSecondaryAttributes);
    case R::tertiary:
      return log_warn(TermioStreamHandler::kLogScope, "unimplemented device attributes req: .tertiary");
  }
}

// The event goes out before anything is reset, and a failure to send it does not stop the reset.
// terminal_full_reset receives only the terminal, so state kept in the handler, such as the
// clipboard grants and the notification, has to be cleared here. New handler state that should not
// survive a reset belongs here too.
void handler_full_reset(TermioStreamHandler& handler) {
  terminal::Terminal& terminal = *handler.terminal;
  (void)program_status_send_event(handler, "reset");
  terminal::terminal_full_reset(terminal);
  handler_set_mouse_shape(handler, terminal::MouseShape::text);
  handler_clipboard_grants_clear(handler.kitty_clipboard_grants, handler.alloc);
  handler.kitty_notification = {};
  handler_queue_message(handler, termio_message(TermioMessageTag::color_scheme_reply, bool{false}));
  handler_progress_report(handler, terminal::ProgressReport{});
}

void handler_dcs_hook(TermioStreamHandler& handler, const terminal::ParserDcs& dcs) {
  terminal::StreamTerminalHandler& shared = handler.shared;
  finish_dcs(handler, terminal::dcs_handler_hook(shared.dcs, handler.alloc, dcs), T::dcs_hook);
}

// Runs for each byte of the string, and a byte can complete a command by itself: tmux
// notifications arrive this way while their DCS string is still open.
void handler_dcs_put(TermioStreamHandler& handler, uint8_t byte) {
  finish_dcs(handler, terminal::dcs_handler_put(handler.shared.dcs, byte), T::dcs_put);
}

void handler_dcs_unhook(TermioStreamHandler& handler, bool terminated) {
  finish_dcs(handler, terminal::dcs_handler_unhook(handler.shared.dcs, terminated), T::dcs_unhook);
}

namespace {

// Formats into a stack buffer, cut at its end, so a log line costs nothing.
template <typename T, typename Format>
void log_tmux(std::string_view prefix, const T& value, Format format) {
  // The buffer is not initialised, so the log line takes only the first writer.end bytes. A value
  // too long for it makes the format fail, which is ignored, and the part that fitted is logged.
  std::array<uint8_t, 1024> buffer;
  ByteWriter writer = byte_writer_fixed(buffer);
  (void)format(value, writer);
  log_info(TermioStreamHandler::kLogScope, "{}{}", prefix,
           std::string_view(reinterpret_cast<const char*>(buffer.data()), writer.end));
}

// Enter creates the viewer, exit frees it, and anything else is passed to the viewer, whose
// actions are then carried out in order.
Result<void> tmux_notification(TermioStreamHandler& handler, const terminal::TmuxNotification& notification) {
  using N = terminal::TmuxNotificationTag;
  log_tmux("tmux control mode event cmd=", notification, terminal::tmux_notification_format);
  if (notification.tag == N::enter) {
    // The DCS handler ends every session with exit; a leftover is freed all the same.
    tmux_viewer_free(handler);
    auto* viewer = handler.alloc.create<terminal::Viewer>();
    if (viewer == nullptr) return fail(Error::OutOfMemory);
    // Pane terminals take their pages where the surface's terminal does.
    if (!terminal::tmux_viewer_init(*viewer, handler.terminal->active->page_allocator, handler.alloc)) {
      // Only the memory is given back, as the viewer never became usable. handler.viewer is still
      // null from the free above, so later notifications of this session are logged and dropped.
      handler.alloc.destroy(viewer);
      return fail(Error::OutOfMemory);
    }
    // Stored only after a successful init, so tmux_viewer_free never tears down a half-built
    // viewer.
    handler.viewer = viewer;
    return {};
  }
  if (notification.tag == N::exit) {
    tmux_viewer_free(handler);
    return {};
  }
  if (handler.viewer == nullptr) {
    log_tmux("received tmux control mode command without viewer: ", notification, terminal::tmux_notification_format);
    return {};
  }
  for (const terminal::ViewerAction& action : terminal::tmux_viewer_handle_notification(*handler.viewer, notification)) {
    log_tmux("tmux viewer action=", action, terminal::tmux_viewer_format_action);
    // Actions other than commands are logged and otherwise ignored here.
    if (action.tag != terminal::ViewerActionTag::command) continue;
    std::span<const uint8_t> text(reinterpret_cast<const uint8_t*>(action.command.data()), action.command.size());
    // The first failed write ends the loop: commands already queued stay queued, and the remaining
    // actions of this notification are dropped.
    if (auto queued = handler_queue_write(handler, text); !queued) return queued;
  }
  return {};
}

// The answers live as long as the program: only their address travels.
void answer_xtgettcap(TermioStreamHandler& handler, terminal::DcsXtgettcap& command) {
  // Each call takes the next name out of the command, which is why it is not const. Three names in
  // one request give three separate replies, in the order asked.
  while (std::optional<std::span<const uint8_t>> name = terminal::xtgettcap_next(command)) {
    const std::span<const uint8_t> reply = terminal::xtgettcap_answer(*name);
    handler_queue_static(handler, {reinterpret_cast<const char*>(reply.data()), reply.size()});
  }
}

Result<void> answer_decrqss(TermioStreamHandler& handler, terminal::DecrqssRequest request) {
  // The reply may point into this stack buffer, which is gone on return, so it must be queued as a
  // copy.
  std::array<uint8_t, 256> buffer;
  Result<std::span<const uint8_t>> reply = terminal::dcs_decrqss_reply(request, *handler.terminal, buffer);
  if (!reply) return fail(reply.error());
  return handler_queue_write(handler, *reply);
}

}  // namespace

// Clearing the pointer makes a second call do nothing, which enter and exit rely on since either
// may find no viewer.
void tmux_viewer_free(TermioStreamHandler& handler) {
  if (handler.viewer == nullptr) return;
  terminal::tmux_viewer_deinit(*handler.viewer);
  handler.alloc.destroy(handler.viewer);
  handler.viewer = nullptr;
}

Result<void> tmux_control_event(TermioStreamHandler& handler, terminal::DcsCommand& command) {
  if (auto* notification = std::get_if<terminal::TmuxNotification>(&command)) {
    return tmux_notification(handler, *notification);
  }
  if (auto* xtgettcap = std::get_if<terminal::DcsXtgettcap>(&command)) {
    answer_xtgettcap(handler, *xtgettcap);
    return {};
  }
  // std::get throws when the variant holds another type, so a new kind of command needs its own
  // branch above this line.
  return answer_decrqss(handler, std::get<terminal::DecrqssRequest>(command));
}

}  // namespace plinket::termio
