// The prompt a shell redraws after a resize: where it begins on the screen,
// as the shell's prompt marks and its redraw flag say.
#pragma once

#include <optional>

#include "engine/terminal/page/pin.h"

namespace plinket::terminal {

struct Screen;
struct TerminalFlags;

// Where the prompt area the shell redraws after a resize begins; none when
// the cursor is on plain output, the input was submitted or the shell
// redraws nothing.
std::optional<Pin> screen_prompt_resize_pin(Screen& screen, TerminalFlags flags);

// A line's end is about to go to the shell: when the cursor is at a prompt,
// its input is submitted.
void screen_prompt_submit(Screen& screen);

}  // namespace plinket::terminal
