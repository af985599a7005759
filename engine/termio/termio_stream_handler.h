// The stream handler of a surface's io-reader: applies program output to the
// terminal, queues replies to the io thread and tells the host through the
// app mailbox. Terminal operations, charsets and the DCS and report encoders
// are the terminal handler's (`shared`), called directly; what differs is
// where replies and host messages go.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/async.h"
#include "engine/base/error.h"
#include "engine/base/surface_size.h"
#include "engine/runtime/app_mailbox.h"
#include "engine/runtime/io_mailbox.h"
#include "engine/runtime/renderer_state.h"
#include "engine/runtime/surface_message.h"
#include "engine/runtime/termio_config.h"
#include "engine/terminal/stream_action.h"
#include "engine/terminal/stream_terminal_handler.h"
#include "engine/terminal/stream_terminal_sgr.h"
#include "engine/terminal/tmux/tmux_viewer.h"
#include "engine/termio/handler_clipboard_grants.h"
#include "engine/termio/kitty_notification_draft.h"

namespace plinket::termio {

// Set up by its surface and never copied: `shared` keeps the terminal and
// the APC and DCS states; its write callback leads here. Every field is touched only under the terminal mutex.
struct TermioStreamHandler {
  static constexpr std::string_view kLogScope = "io_handler";

  terminal::StreamTerminalHandler shared;
  Allocator alloc;
  const runtime::SurfaceSize* size = nullptr;
  terminal::Terminal* terminal = nullptr;
  const runtime::IoMailboxRoute* termio_mailbox = nullptr;
  const runtime::SurfaceMailboxRoute* surface_mailbox = nullptr;
  runtime::RendererState* renderer_state = nullptr;
  Async* renderer_wakeup = nullptr;
  std::span<const uint8_t> enquiry_response;
  uint64_t clipboard_write_limit = 0;
  OscColorReportFormat osc_color_report_format = OscColorReportFormat::none;
  ClipboardWritePolicy clipboard_write = ClipboardWritePolicy::ask;
  // The tmux control-mode mirror, owned while set.
  terminal::Viewer* viewer = nullptr;
  // The kitty clipboard write in progress, owned while set; it and the
  // grants are taken from `alloc`.
  terminal::KittyClipboardWrite* kitty_clipboard = nullptr;
  HandlerClipboardGrants kitty_clipboard_grants;
  KittyNotificationDraft kitty_notification;
  bool termio_messaged = false;
  bool program_set_title = false;
  // The pseudo-terminal's master, whose foreground group tells whether the
  // program writing is a remote client; -1 without one.
  int pty_master = -1;

  // A failure is logged here with the action's tag; the stream never sees one.
  Result<void> vt(const terminal::StreamAction& action);
  // Straight to the shared SGR code, as the stream's inline SGR path wants.
  void set_attributes(const terminal::AttributeParams& attributes) {
    terminal::stream_terminal_set_attributes(shared, attributes);
  }
  // Plain ASCII text from the stream without the action switch; a failure
  // is logged as print_slice's. The line ends come the same way.
  void print_ascii(std::span<const uint8_t> bytes);
  void linefeed();
  void carriage_return();
  // CR LF in one step where the line below is a free row, as the terminal
  // stream handler takes it.
  void carriage_return_linefeed();
  // Lines of text after CR LF in one call, and the fence after a slice for
  // rows written past the cache, as the terminal stream handler takes them.
  size_t print_ascii_lines(std::span<const uint8_t> input, size_t first) {
    return terminal::terminal_print_ascii_lines(*terminal, input, first);
  }
  void end_slice() { terminal::terminal_print_cells_fence(); }
  // SGRs and the text between them in one call, as the terminal stream
  // handler takes them; a failed SGR is logged as its own.
  size_t print_sgr_runs(std::span<const uint8_t> input) { return shared.print_sgr_runs(input); }
};

// Points `shared` at the terminal and its replies at the io mailbox.
void termio_stream_handler_init(TermioStreamHandler& handler, terminal::Terminal* terminal);
// Frees what the handler owns; the terminal stays.
void termio_stream_handler_deinit(TermioStreamHandler& handler);

// "error handling VT action action=.<tag> err=error.<name>", warning in
// scope io_handler.
void log_io_handler_action_error(terminal::StreamActionTag tag, Error error);

// Up to 38 bytes travel inside the message, longer replies as a copy the io
// thread frees. OutOfMemory when the copy fails; nothing is queued then.
Result<void> handler_queue_write(TermioStreamHandler& handler, std::span<const uint8_t> bytes);
// A message the caller built; sets `termio_messaged`.
void handler_queue_message(TermioStreamHandler& handler, const TermioMessage& message);
// A reply that lives as long as the program: only its address travels.
void handler_queue_static(TermioStreamHandler& handler, std::string_view reply);

// Called with the terminal mutex held. While the app mailbox is full the
// mutex is released and the push retried every 10 ms until it lands or the
// surface is closing; the mutex is held again on return, and the terminal
// may have changed meanwhile.
void handler_send_surface_message(TermioStreamHandler& handler, const runtime::SurfaceMessage& message);
// Tells the host only when the shape changes.
void handler_set_mouse_shape(TermioStreamHandler& handler, terminal::MouseShape shape);

}  // namespace plinket::termio
