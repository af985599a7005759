// Setting, resetting, saving and restoring the terminal's modes with what
// each does beyond its bit (mouse reporting, DECCOLM, origin, the alternate
// screens, the reports some modes send), and the mode report (DECRQM,
// answered by DECRPM).
#pragma once

#include <cstdint>

#include "engine/base/error.h"
#include "engine/terminal/screen/modes.h"
#include "engine/terminal/stream_terminal_handler.h"
#include "engine/terminal/reply_writer.h"

namespace plinket::terminal {

// DECRPM's states; permanently set (3) is never reported.
enum class ModeReportState : uint8_t { not_recognized = 0, set = 1, reset = 2, permanently_reset = 4 };

struct ModeReport {
  ModeReportRequest request;
  ModeReportState state = ModeReportState::not_recognized;
};

// The bit, then the mode's effect. Fails only where the effect needs page
// memory (DECCOLM's resize, a screen switch); the bit has changed by then.
Result<void> stream_terminal_apply_mode(StreamTerminalHandler& handler, Mode mode, bool value);

// SM and RM of one mode; a failure is logged with the action's tag.
void stream_terminal_set_mode(StreamTerminalHandler& handler, Mode mode);
void stream_terminal_reset_mode(StreamTerminalHandler& handler, Mode mode);

// XTRESTORE of one mode: the saved value is applied with its effect (for
// synchronized output, only when it changes the mode). Fails as
// stream_terminal_apply_mode does.
Result<void> stream_terminal_apply_restored_mode(StreamTerminalHandler& handler, Mode mode);
// The same, logging a failure with the action's tag.
void stream_terminal_restore_mode(StreamTerminalHandler& handler, Mode mode);

ModeReport mode_report_state(const ModeState& modes, ModeReportRequest request);

// DECRQM of a known mode, and of a number that is no mode.
void stream_terminal_request_mode(StreamTerminalHandler& handler, Mode mode);
void stream_terminal_request_mode_unknown(StreamTerminalHandler& handler, uint16_t number, bool ansi);

void stream_terminal_write_mode_report(StreamTerminalHandler& handler, const ModeReport& report);
// ESC [ ? number ; state $ y (no ? for an ANSI mode).
Result<void> mode_report_encode(const ModeReport& report, ReplyWriter& writer);

}  // namespace plinket::terminal
