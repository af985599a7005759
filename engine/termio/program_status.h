// Program status for the host: OSC 7501 reports, OSC 3008 contexts and the
// terminal's own events become one compact JSON text each, sent to the
// surface as a program-status message; the OSC 7501 query is answered on
// the pseudo-terminal.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "engine/base/error.h"
#include "engine/terminal/osc/osc_command.h"
#include "engine/termio/termio_stream_handler.h"

namespace plinket::termio {

// Every message is built in a buffer of this size on the stack.
inline constexpr size_t kProgramStatusBufferBytes = 4095;

void handler_program_status(TermioStreamHandler& handler, const terminal::OscProgramStatus& report);
// WriteFailed when the message does not fit; callers drop it silently.
Result<void> handler_hierarchical_context(TermioStreamHandler& handler,
                                          const terminal::HierarchicalContext& context);
Result<void> program_status_send_event(TermioStreamHandler& handler, std::string_view name);
// Copies the text: inline below 256 bytes, else allocated with `alloc`.
void program_status_send(TermioStreamHandler& handler, std::string_view text);

// The last value of `key` among the ':'-separated key=value pieces whose
// value is made of the field alphabet; none when no piece is accepted.
std::optional<std::string_view> program_status_field(std::string_view text, std::string_view key);

}  // namespace plinket::termio
