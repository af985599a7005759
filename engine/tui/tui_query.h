// Capability detection: before an interface draws anything it asks the
// terminal what it can do, in one fixed string of queries, and waits
// (bounded) until the answer to the last query, the primary device
// attributes, says every answer is in. The input reader decodes the answers
// and sets the capabilities; this module then applies what the environment
// forces and switches on the features found.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/base/byte_writer.h"
#include "engine/base/error.h"
#include "engine/tui/tui.h"

namespace plinket::tui {

// DECRQM 1016, 2027, 2031; in-band sizes on; two text-sizing probes, each
// followed by a cursor report; multiple cursors; XTVERSION; kitty keyboard
// and graphics; program status; DA1 last.
inline constexpr std::string_view kTuiCapabilityQueries =
    "\x1b[?1016$p"
    "\x1b[?2027$p"
    "\x1b[?2031$p"
    "\x1b[?2048h"
    "\x1b[H"
    "\x1b]66;w=1; \x1b\\"
    "\x1b[6n"
    "\x1b[H"
    "\x1b]66;s=2; \x1b\\"
    "\x1b[> q"
    "\x1b[6n"
    "\x1b[>0q"
    "\x1b[?u"
    "\x1b_Gi=1,a=q\x1b\\"
    "\x1b]7501;?\x1b\\"
    "\x1b[c";

inline constexpr uint64_t kTuiQueryTimeoutNs = 1'000'000'000;

// Needs the input reader running, since nothing else reads the answers.
// Errors: CursorPositionQueriesPending (nothing written), WriteFailed (the
// answers keep counting as capability answers until the next query).
Result<void> tui_query_terminal(Tui& tui, ByteWriter& writer, uint64_t timeout_ns);

// What the environment forces, applied after the wait.
void tui_apply_environment(Tui& tui);

}  // namespace plinket::tui
