/*
 * Applies parsed stream actions to the terminal and passes on what other threads must do. vt()
 * sends each action to its own handler function or, by default, to the shared terminal handler,
 * whose replies come back through a write callback. Replies to the program meet in
 * handler_queue_message, which fills the io mailbox and sets a flag; the stream code clears the
 * flag and wakes the io thread at the end of a chunk. Messages for the surface take a separate
 * route that may release the terminal mutex for a while, so this code runs with that mutex held.
 */
#include "engine/termio/termio_stream_handler.h"

#include <cstring>

#include "engine/base/log.h"
#include "engine/runtime/surface_message.h"
#include "engine/terminal/apc/apc_handler.h"
#include "engine/terminal/stream.h"
#include "engine/terminal/terminal.h"
#include "engine/terminal/terminal_print.h"
#include "engine/terminal/terminal_cursor_motion.h"
#include "engine/terminal/terminal_index.h"
#include "engine/terminal/terminal_print_slice.h"
#include "engine/termio/handler_apc.h"
#include "engine/termio/handler_basic.h"
#include "engine/termio/handler_clipboard.h"
#include "engine/termio/handler_colors.h"
#include "engine/termio/handler_hyperlink.h"
#include "engine/termio/handler_kitty_clipboard.h"
#include "engine/termio/handler_kitty_notification.h"
#include "engine/termio/handler_modes.h"
#include "engine/termio/handler_prompts.h"
#include "engine/termio/handler_reports.h"
#include "engine/termio/handler_titles.h"
#include "engine/termio/program_status.h"

namespace plinket::termio {

namespace {

using T = terminal::StreamActionTag;

// Valid only after termio_stream_handler_init, which stores the handler's address in userdata. The
// handler must stay at that address for as long as the shared handler can call back.
TermioStreamHandler& owner(terminal::StreamTerminalHandler& shared) {
  return *static_cast<TermioStreamHandler*>(shared.callbacks.userdata);
}

// Replies of the shared code (XTGETTCAP, DECRQSS and the reports) come here.
void queue_shared_reply(terminal::StreamTerminalHandler& shared, std::span<const uint8_t> bytes) {
  // The callback returns nothing, so a failure can only be logged. It arises for replies too long
  // to go inline, when their heap copy cannot be allocated.
  if (Result<void> queued = handler_queue_write(owner(shared), bytes); !queued) {
    log_warn(TermioStreamHandler::kLogScope, "error queueing reply err={}", queued.error());
  }
}

// The ascii flag tells which member of the slice holds the text: raw bytes for an ASCII run,
// decoded code points otherwise.
Result<void> print_slice(terminal::Terminal& terminal, const terminal::PrintSlice& slice) {
  if (slice.ascii) return terminal_print_ascii_run(terminal, slice.bytes.data(), slice.bytes.size());
  return terminal_print_slice(terminal, slice.codepoints);
}

}  // namespace

// Logs under this handler's scope, so that its failures can be told from those of other users of
// the shared logging function.
void log_io_handler_action_error(terminal::StreamActionTag tag, Error error) {
  terminal::stream_log_action_error(TermioStreamHandler::kLogScope, tag, error);
}

// Sets only the terminal pointers and the callback. The allocator, the mailboxes and the renderer
// state are filled in by termio_stream_init right after, and must be there before a reply is
// queued. Both terminal pointers have to name the same terminal, since vt() divides the work
// between this handler and the shared one.
void termio_stream_handler_init(TermioStreamHandler& handler, terminal::Terminal* terminal) {
  handler.terminal = terminal;
  handler.shared.terminal = terminal;
  handler.shared.callbacks.userdata = &handler;
  handler.shared.callbacks.write = queue_shared_reply;
}

void termio_stream_handler_deinit(TermioStreamHandler& handler) {
  terminal::StreamTerminalHandler& shared = handler.shared;
  // A clipboard write can still be under way when the stream ends; the pointer is cleared so that
  // nothing reaches the freed write through it.
  terminal::kitty_clipboard_free_write(handler.kitty_clipboard, handler.alloc);
  handler.kitty_clipboard = nullptr;
  // Needs handler.alloc as it was when the grants were recorded, so the allocator must not change
  // during the handler's life.
  handler_clipboard_grants_clear(handler.kitty_clipboard_grants, handler.alloc);
  terminal::apc_handler_reset(shared.apc);
  terminal::dcs_handler_deinit(shared.dcs);
  tmux_viewer_free(handler);
}

// The flag leaves the wake-up to the end of the chunk: three replies to one chunk cost the stream
// code one notification. Code that queues from elsewhere has to look at the flag and notify the
// writer itself, as termio_feed_history does.
void handler_queue_message(TermioStreamHandler& handler, const TermioMessage& message) {
  runtime::termio_queue_write(*handler.termio_mailbox, message, handler.renderer_state->mutex);
  handler.termio_messaged = true;
}

// The message holds just a pointer and a length, so the reply must outlive it; pass string
// literals or other static data, and use handler_queue_write for built replies.
void handler_queue_static(TermioStreamHandler& handler, std::string_view reply) {
  handler_queue_message(handler, termio_message(TermioMessageTag::write_static,
                                                StaticBytes{reinterpret_cast<const uint8_t*>(reply.data()), reply.size()}));
}

// Takes bytes from a buffer that may be gone before the io thread runs. Up to and including
// kWriteInlineCapacity they travel inside the message, empty input too; longer replies get a heap
// copy.
Result<void> handler_queue_write(TermioStreamHandler& handler, std::span<const uint8_t> bytes) {
  if (bytes.size() <= kWriteInlineCapacity) {
    handler_queue_message(handler, termio_message_write_inline(bytes));
    return {};
  }
  auto* copy = static_cast<uint8_t*>(handler.alloc.alloc(bytes.size(), 1));
  // Nothing has been queued at this point, so the reply is lost whole and never cut short.
  if (copy == nullptr) return fail(Error::OutOfMemory);
  std::memcpy(copy, bytes.data(), bytes.size());
  // The allocator goes with the copy, so the receiver can free it without knowing this handler.
  handler_queue_message(handler,
                        termio_message(TermioMessageTag::write_owned, OwnedBytes{handler.alloc, copy, bytes.size()}));
  return {};
}

// Call with the terminal mutex held. It is still held on return, but may have been released in
// between, so anything read from the terminal before the call can be out of date after it.
void handler_send_surface_message(TermioStreamHandler& handler, const runtime::SurfaceMessage& message) {
  const runtime::SurfaceMailboxRoute& route = *handler.surface_mailbox;
  // The usual case: there is room, and the push succeeds without giving up the mutex. A return of
  // 0 means the message was not taken.
  if (runtime::app_mailbox_push_surface_message(route, message, kPushInstant) != 0) return;
  FutexMutex* mutex = handler.renderer_state->mutex;
  // The wait for room has no time limit. Keeping the mutex through it could deadlock, if the
  // thread that empties the mailbox needs the terminal first.
  futex_mutex_unlock(mutex);
  const uint32_t queued = runtime::app_mailbox_push_surface_message(route, message, kPushForever);
  futex_mutex_lock(mutex);
  // Given up on as the surface closes: what it carries is nobody else's.
  if (queued == 0) {
    // The message came in as const, so a copy of it is released; the copy refers to the same
    // payload, and the caller must not free that again.
    runtime::SurfaceMessage dropped = message;
    runtime::surface_message_deinit(dropped);
  }
}

// Repeating the current shape sends nothing, which spares the surface mailbox when a program sets
// the same shape over and over.
void handler_set_mouse_shape(TermioStreamHandler& handler, terminal::MouseShape shape) {
  if (handler.terminal->mouse_shape == shape) return;
  // Stored before the message is sent, because sending may release the mutex and others would then
  // see the old shape.
  handler.terminal->mouse_shape = shape;
  runtime::SurfaceMessage message;
  message.tag = runtime::SurfaceMessageTag::set_mouse_shape;
  message.mouse_shape = static_cast<uint32_t>(shape);
  handler_send_surface_message(handler, message);
}

// Does the work of an ASCII print_slice in vt() without needing an action, and logs a failure
// under the same tag.
void TermioStreamHandler::print_ascii(std::span<const uint8_t> bytes) {
  if (Result<void> printed = terminal_print_ascii_run(*terminal, bytes.data(), bytes.size()); !printed) [[unlikely]] {
    log_io_handler_action_error(T::print_slice, printed.error());
  }
}

void TermioStreamHandler::linefeed() { handler_linefeed(*this); }

void TermioStreamHandler::carriage_return() { terminal::terminal_carriage_return(*terminal); }

void TermioStreamHandler::carriage_return_linefeed() {
  // True means the whole newline is done, column included. Otherwise nothing may be left out, and
  // the two steps run separately.
  if (terminal::terminal_newline_into_free_row(*terminal)) return;
  carriage_return();
  linefeed();
}

// Every case listed here returns success, whatever its handler met; an error can only come from
// shared.vt(). A tag with no case is not refused but goes to the shared handler, so an action that
// needs the mailboxes or the surface must have a case here.
Result<void> TermioStreamHandler::vt(const terminal::StreamAction& action) {
  switch (action.tag) {
    case T::print_slice:
      // A failed print is logged and the stream goes on with the next action.
      if (Result<void> printed = print_slice(*terminal, action.print_slice); !printed) [[unlikely]] {
        log_io_handler_action_error(T::print_slice, printed.error());
      }
      return {};
    case T::print:
      handler_print(*this, action.print);
      return {};
    case T::linefeed:
      handler_linefeed(*this);
      return {};
    case T::carriage_return:
      terminal::terminal_carriage_return(*terminal);
      return {};
    case T::index:
      handler_index(*this);
      return {};
    case T::next_line:
      handler_next_line(*this);
      return {};
    case T::decaln:
      handler_decaln(*this);
      return {};
    case T::horizontal_tab:
      handler_horizontal_tab(*this, action.count);
      return {};
    case T::bell:
      handler_bell(*this);
      return {};
    case T::enquiry:
      handler_enquiry(*this);
      return {};
    case T::device_attributes:
      handler_device_attributes(*this, action.device_attributes);
      return {};
    case T::full_reset:
      handler_full_reset(*this);
      return {};
    // One DCS string arrives as a hook, its data as puts and then an unhook, so these three cases
    // depend on state kept between calls.
    case T::dcs_hook:
      handler_dcs_hook(*this, action.dcs_hook);
      return {};
    case T::dcs_put:
      handler_dcs_put(*this, action.dcs_put);
      return {};
    case T::dcs_unhook:
      handler_dcs_unhook(*this, action.dcs_unhook);
      return {};
    // Gets the active screen instead of the handler, so a link opened on the alternate screen does
    // not touch the primary one.
    case T::start_hyperlink:
      handler_start_hyperlink(*terminal->active, action.start_hyperlink.uri, action.start_hyperlink.id);
      return {};
    case T::window_title:
      handler_set_title(*this, action.window_title);
      return {};
    case T::report_pwd:
      handler_report_pwd(*this, action.report_pwd);
      return {};
    case T::show_desktop_notification:
      handler_show_desktop_notification(*this, action.show_desktop_notification.title,
                                        action.show_desktop_notification.body);
      return {};
    case T::progress_report:
      handler_progress_report(*this, action.progress_report);
      return {};
    case T::program_status:
      handler_program_status(*this, action.program_status);
      return {};
    // The result is dropped on purpose, so a failure here does not reach the stream. The payload
    // is held by pointer, as in the other cases that dereference one, and must be set whenever the
    // tag is.
    case T::hierarchical_context:
      (void)handler_hierarchical_context(*this, *action.hierarchical_context);
      return {};
    case T::kitty_desktop_notification:
      handler_kitty_notification(*this, *action.kitty_desktop_notification);
      return {};
    case T::set_mode:
      handler_set_mode(*this, action.mode);
      return {};
    case T::reset_mode:
      handler_reset_mode(*this, action.mode);
      return {};
    case T::restore_mode:
      handler_restore_mode(*this, action.mode);
      return {};
    case T::request_mode:
      handler_request_mode(*this, action.mode);
      return {};
    // There is no Mode value for a mode the terminal does not know, so the raw number and the ANSI
    // flag are passed for the reply.
    case T::request_mode_unknown:
      handler_request_mode_unknown(*this, action.request_mode_unknown.number, action.request_mode_unknown.ansi);
      return {};
    case T::device_status:
      handler_device_status(*this, action.device_status);
      return {};
    case T::size_report:
      handler_size_report(*this, action.size_report);
      return {};
    case T::resize_window:
      handler_resize_window(*this, action.resize_window);
      return {};
    case T::xtversion:
      handler_xtversion(*this);
      return {};
    case T::erase_display_complete:
      handler_erase_display_complete(*this, action.protected_only);
      return {};
    case T::color_operation:
      handler_color_operation_checked(*this, *action.color_operation);
      return {};
    case T::kitty_color_report:
      handler_kitty_color_report(*this, *action.kitty_color_report);
      return {};
    // Prompt marks set through here decide later whether termio_clear_screen erases everything and
    // sends a form feed, or only removes the rows above the cursor.
    case T::semantic_prompt:
      handler_semantic_prompt(*this, action.semantic_prompt);
      return {};
    case T::mouse_shape:
      handler_mouse_shape(*this, action.mouse_shape);
      return {};
    case T::mouse_shape_reset:
      handler_mouse_shape_reset(*this);
      return {};
    case T::clipboard_contents:
      handler_clipboard_contents(*this, action.clipboard_contents);
      return {};
    case T::kitty_clipboard:
      handler_kitty_clipboard(*this, *action.kitty_clipboard);
      return {};
    case T::apc_end:
      handler_apc_end(*this, action.apc_end);
      return {};
    // Both are consumed without effect; taking them off this list would send them on to the shared
    // handler.
    case T::kitty_dnd:
    case T::osc_unknown:
      return {};
    default:
      // Everything else is the terminal handler's own operation; its replies
      // reach the io mailbox through the write callback.
      return shared.vt(action);
  }
}

}  // namespace plinket::termio
