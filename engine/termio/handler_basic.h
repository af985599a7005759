// The termio handler's small callbacks: printing, line movement, tabs, the
// bell, the answerback, device attributes, full reset and DCS strings. All
// run with the terminal mutex held; failures are logged with the action's
// tag and the action is skipped.
#pragma once

#include <cstdint>

#include "engine/base/error.h"
#include "engine/terminal/dcs_handler.h"
#include "engine/terminal/parser.h"
#include "engine/terminal/stream_action.h"
#include "engine/termio/termio_stream_handler.h"

namespace plinket::termio {

// Fixed replies to the device-attributes requests.
inline constexpr std::string_view kPrimaryAttributes = "\x1b[?62;22;52c";
inline constexpr std::string_view kPrimaryAttributesNoClipboard = "\x1b[?62;22c";
inline constexpr std::string_view kSecondaryAttributes = "\x1b[>1;10;0c";

void handler_print(TermioStreamHandler& handler, uint32_t codepoint);
// An index only: no carriage return, whatever linefeed mode says.
void handler_linefeed(TermioStreamHandler& handler);
void handler_index(TermioStreamHandler& handler);
// The carriage return follows only an index that succeeded.
void handler_next_line(TermioStreamHandler& handler);
void handler_decaln(TermioStreamHandler& handler);
// Up to `count` stops, never past the right margin; 0 moves nothing.
void handler_horizontal_tab(TermioStreamHandler& handler, uint16_t count);
void handler_bell(TermioStreamHandler& handler);
void handler_enquiry(TermioStreamHandler& handler);
void handler_device_attributes(TermioStreamHandler& handler, terminal::DeviceAttributesRequest request);
// The "reset" event, the terminal's reset, the text mouse shape, the grants
// freed, a colour-scheme report request and the progress removal.
void handler_full_reset(TermioStreamHandler& handler);

void handler_dcs_hook(TermioStreamHandler& handler, const terminal::ParserDcs& dcs);
void handler_dcs_put(TermioStreamHandler& handler, uint8_t byte);
void handler_dcs_unhook(TermioStreamHandler& handler, bool terminated);

// Answers XTGETTCAP (table replies, never copied) and DECRQSS on the
// pseudo-terminal and runs the tmux viewer for control-mode notifications,
// writing its commands to tmux. OutOfMemory when a viewer or a copy of a
// reply or command cannot be had; the DECRQSS encoder's error otherwise.
Result<void> tmux_control_event(TermioStreamHandler& handler, terminal::DcsCommand& command);

// Tears down and frees the handler's viewer, if it has one.
void tmux_viewer_free(TermioStreamHandler& handler);

}  // namespace plinket::termio
