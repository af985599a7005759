// The kept history of a surface: its primary screen written as VT bytes
// without the prompt the shell waits at, and the checks and clean-up around
// feeding such bytes back into a fresh surface (the feed itself runs the
// surface's termio stream, in the surface library). The caller holds the
// terminal mutex.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/base/allocator.h"
#include "engine/plinket.h"
#include "engine/terminal/page/pin.h"

namespace plinket::terminal {
struct Screen;
struct Terminal;
}  // namespace plinket::terminal

namespace plinket::runtime {

// The shell waits at its prompt: its program runs, the primary screen is
// active, and the cursor's row carries a prompt mark or the cursor writes
// prompt or input.
bool surface_at_prompt(const terminal::Terminal& terminal, bool child_exited);

// The row (column 0) where the nearest prompt above the screen's bottom
// begins; none without a marked row.
std::optional<terminal::Pin> history_prompt_stop(const terminal::Screen& screen);

// zindle_surface_write_history: false without a primary screen or when
// formatting failed.
bool surface_write_history(terminal::Terminal& terminal, bool child_exited, uint64_t lines,
                           const Allocator& allocator, plinket_string_s& out);

// Whether nothing has been written to the terminal yet, so that kept
// history may be fed into it.
bool history_feed_accepts(const terminal::Terminal& terminal);

// After a feed: background-only cells become empty default cells, and
// every row is marked for the renderer.
void history_feed_clean(terminal::Screen& screen);

}  // namespace plinket::runtime
