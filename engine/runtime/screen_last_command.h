// The output of one shell command, found by the semantic marks shell
// integration leaves: from the cells after a prompt up to the next prompt.
// The command-output selection and the host's "last command" read use it.
// Called with the terminal mutex held; allocates nothing.
#pragma once

#include <optional>

#include "engine/terminal/page/pin.h"
#include "engine/terminal/screen/selection.h"

namespace plinket::terminal {
struct PageList;
}  // namespace plinket::terminal

namespace plinket::runtime {

// From the first output cell with text after the prompt at `prompt` to the
// last output cell with text before the first cell that is not output, all
// before the next prompt. None when the command printed nothing.
std::optional<terminal::Selection> screen_find_last_command(const terminal::PageList& list,
                                                            terminal::Pin prompt);

}  // namespace plinket::runtime
