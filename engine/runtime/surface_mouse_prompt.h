// A click into the shell's prompt moves its cursor there, as the prompt's
// OSC 133 mark asked: by arrow keys counted over the input cells between
// the cursor and the click ("cl"), or by a click report the shell decodes
// itself ("click_events", the row absolute or counted from the prompt).
// Called with the terminal mutex held.
#pragma once

#include <cstdint>
#include <span>

#include "engine/base/error.h"
#include "engine/terminal/page/pin.h"

namespace plinket::terminal {
struct Screen;
struct PageNode;
}  // namespace plinket::terminal

namespace plinket::runtime {

struct Surface;

struct PromptArrows {
  uint32_t left = 0;
  uint32_t right = 0;
};

// The arrow presses that move the cursor to `target`; none unless the
// cursor is in the input and the prompt asked for arrow keys.
PromptArrows prompt_arrow_counts(terminal::Screen& screen, terminal::Pin target);

// ESC "[<0;" x ";" y "M" into `buffer` (38 bytes). NoSpaceLeft when it does
// not fit.
Result<std::span<const uint8_t>> prompt_click_report(std::span<uint8_t> buffer, uint32_t x, uint32_t y);

// b's absolute row - a's + 1, counting rows from `first`; 0 on overflow.
uint64_t rows_between_pins(const terminal::PageNode* first, terminal::Pin a, terminal::Pin b);

// Whether the click was taken by the prompt: only for an unmoved click of
// a sequence, on the primary screen, without a selection, with the cursor
// at a prompt and "cursor-click-to-move" on.
bool surface_mouse_prompt_click(Surface& surface);

}  // namespace plinket::runtime
