#include "engine/termio/handler_reports.h"

#include <cstdint>

#include "engine/base/global_state.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/stream_terminal_reports.h"
#include "engine/terminal/terminal.h"
#include "engine/terminal/terminal_erase.h"

namespace plinket::termio {

namespace {

constexpr std::string_view kStatusOk = "\x1b[0n";

// The version is a compile-time text; a mismatch must not ship.
constexpr bool xtversion_matches() {
  std::string_view version = kEngineVersion;
  std::string_view reply = kXtversionReply;
  return reply.substr(12, version.size()) == version && reply.size() == 12 + version.size() + 2;
}
static_assert(xtversion_matches());
static_assert(kXtversionReply.size() <= kWriteInlineCapacity);

}  // namespace

void handler_device_status(TermioStreamHandler& handler, terminal::DeviceStatusRequest request) {
  const terminal::Terminal& terminal = *handler.terminal;
  if (!request.question && request.number == 5) return handler_queue_static(handler, kStatusOk);
  if (request.question && request.number == 996) {
    return handler_queue_message(handler, termio_message(TermioMessageTag::color_scheme_reply, bool{true}));
  }
  if (request.question && request.number == 998) {
    return handler_queue_message(handler, termio_message(TermioMessageTag::visibility_reply,
                                                         VisibilityReply{terminal.flags.visible != 0, true}));
  }
  // The cursor report reads only the terminal: the shared encoder's.
  if (request.number == 6) terminal::stream_terminal_device_status(handler.shared, request);
}

void handler_size_report(TermioStreamHandler& handler, terminal::SizeReportKind kind) {
  using K = terminal::SizeReportKind;
  uint8_t style = 0;
  switch (kind) {
    case K::text_area_pixels:
      style = 1;
      break;
    case K::cell_pixels:
      style = 2;
      break;
    case K::text_area_chars:
      style = 3;
      break;
    case K::screen_chars:
      style = 4;
      break;
    case K::title: {
      runtime::SurfaceMessage message;
      message.tag = runtime::SurfaceMessageTag::report_title;
      return handler_send_surface_message(handler, message);
    }
  }
  if (style == 0) return;
  handler_queue_message(handler, termio_message(TermioMessageTag::size_reply, style));
}

void handler_resize_window(TermioStreamHandler& handler, terminal::WindowSize size) {
  runtime::SurfaceMessage message;
  message.tag = runtime::SurfaceMessageTag::resize_window;
  message.window_size = {size.rows, size.columns};
  handler_send_surface_message(handler, message);
}

void handler_xtversion(TermioStreamHandler& handler) { handler_queue_static(handler, kXtversionReply); }

void handler_erase_display_complete(TermioStreamHandler& handler, bool protected_only) {
  terminal::Terminal& terminal = *handler.terminal;
  terminal::viewport_scroll(*terminal.active, {.tag = terminal::ScreenScrollTag::bottom});
  terminal::terminal_erase_display(terminal, terminal::EraseDisplayMode::complete, protected_only);
}

}  // namespace plinket::termio
