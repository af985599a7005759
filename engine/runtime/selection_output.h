// The command-output unit of selection: what a triple click with super
// selects on a cell of a command's output, found by the prompt marks of
// shell integration. Called with the terminal mutex held; allocates
// nothing.
#pragma once

#include <optional>

#include "engine/terminal/page/pin.h"
#include "engine/terminal/screen/selection.h"

namespace plinket::terminal {
struct Screen;
}  // namespace plinket::terminal

namespace plinket::runtime {

// The output of the command above the pin, or, above the first prompt,
// everything from the top of the history to the last cell with text before
// that prompt. None on prompt and input cells, and when there is no output.
std::optional<terminal::Selection> selection_output_at(const terminal::Screen& screen, terminal::Pin pin);

}  // namespace plinket::runtime
