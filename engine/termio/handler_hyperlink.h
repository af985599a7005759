// OSC 8 on the termio side: a link starts on the screen the program writes
// to, which gives it an implicit id when the program named none.
#pragma once

#include <optional>
#include <string_view>

#include "engine/terminal/screen/screen.h"

namespace plinket::termio {

// Called with the terminal's active screen; a failure is logged with the
// start_hyperlink tag.
void handler_start_hyperlink(terminal::Screen& screen, std::string_view uri,
                             std::optional<std::string_view> id);

}  // namespace plinket::termio
