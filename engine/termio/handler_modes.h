// The termio handler's modes: SM, RM, DECSET, DECRST and XTRESTORE with
// their side effects on this surface (mouse shape, io-thread messages, the
// screen-switch events), and the DECRQM replies.
#pragma once

#include <cstdint>

#include "engine/base/error.h"
#include "engine/terminal/screen/modes.h"
#include "engine/termio/termio_stream_handler.h"

namespace plinket::termio {

// The bit is recorded before its side effect, so a failed screen switch or
// column change leaves it set; a change of screen is announced either way.
Result<void> handler_apply_mode(TermioStreamHandler& handler, terminal::Mode mode, bool enabled);
// Each logs a failure with its action's tag.
void handler_set_mode(TermioStreamHandler& handler, terminal::Mode mode);
void handler_reset_mode(TermioStreamHandler& handler, terminal::Mode mode);
void handler_restore_mode(TermioStreamHandler& handler, terminal::Mode mode);

void handler_request_mode(TermioStreamHandler& handler, terminal::Mode mode);
void handler_request_mode_unknown(TermioStreamHandler& handler, uint16_t number, bool ansi);

}  // namespace plinket::termio
