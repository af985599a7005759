// What a terminal pane reads from its engine surface beyond plain text,
// as free functions over the surface handle: the kept output written and
// fed back, the styled screen of the terminal queries, and the shell's
// prompt, typed commands and completed commands that shell integration
// marks. A null surface answers none (false for the feed); so does every
// engine read that fails. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "OrvaneApp/session/TerminalSession.h"
#include "OrvaneApp/ui/PaneFacts.h"
#include "engine/plinket.h"

namespace orvane {

class ScrollbackStore;

// The bytes of a text the engine returned (empty when it gave none); the
// text is released and the record cleared.
std::string terminalEngineText(plinket_string_s& text);

// The engine's reads of a live surface that fail only when the surface goes
// or its screen changes between two reads, in one table so that a test can
// make them fail.
struct TerminalSurfaceReadCalls {
  decltype(&zindle_surface_read_styled_screen) read_styled_screen = zindle_surface_read_styled_screen;
  decltype(&zindle_surface_read_last_command) read_last_command = zindle_surface_read_last_command;
};
TerminalSurfaceReadCalls& terminalSurfaceReadCalls();

// ---- Kept output ----

// The last `lines` lines of the terminal's history with their styles, as
// kept output (a negative count counts as 0, which is all).
std::optional<std::string> terminalOutputHistory(plinket_surface_t surface, int lines);
// The terminal's saved output, made ready to feed; none without any.
std::optional<std::string> terminalPreparedOutputHistory(ScrollbackStore& store, const SessionUUID& terminal);

// ---- Terminal queries ----

// The screen (the visible one when `screenOnly`, else scrollback and
// screen), styled or plain, its last `lines` lines when above 0.
std::optional<std::string> terminalReadScreen(plinket_surface_t surface, bool screenOnly, bool styled,
                                              int64_t lines);
std::optional<TerminalInputState> terminalInputState(plinket_surface_t surface);
// The command lines of the last `prompts` prompts, newest first, each
// ended by a NUL.
std::optional<std::string> terminalCommandInputs(plinket_surface_t surface, int64_t prompts);
// The completed command at `position` (1 the newest) with its output, cut
// to its last `lines` lines when above 0.
std::optional<TerminalCommandRead> terminalReadCommand(plinket_surface_t surface, bool styled, int64_t lines,
                                                       int64_t position);

}  // namespace orvane
