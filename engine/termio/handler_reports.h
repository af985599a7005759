// The termio handler's answers to status, version and window requests.
// What the io thread or the host knows better (sizes, the colour scheme,
// visibility, the title, the window) goes to them as a message; the rest is
// a reply queued to the pseudo-terminal.
#pragma once

#include "engine/terminal/stream_action.h"
#include "engine/termio/termio_stream_handler.h"

namespace plinket::termio {

// The engine's name and version, as XTVERSION reports them.
inline constexpr std::string_view kXtversionReply = "\x1bP>|plinket 1.4.1-dev\x1b\\";

void handler_device_status(TermioStreamHandler& handler, terminal::DeviceStatusRequest request);
// CSI 14, 16, 18 and 19 t to the io thread with styles 1 to 4; CSI 21 t to
// the host as a title-report request.
void handler_size_report(TermioStreamHandler& handler, terminal::SizeReportKind kind);
void handler_resize_window(TermioStreamHandler& handler, terminal::WindowSize size);
void handler_xtversion(TermioStreamHandler& handler);
// ED 2: the viewport goes to the bottom first, so the erase is seen.
void handler_erase_display_complete(TermioStreamHandler& handler, bool protected_only);

}  // namespace plinket::termio
