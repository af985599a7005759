// The terminal handler's side of the text OSCs: the window title (OSC 0 and
// 2), the working directory (OSC 7 and OSC 1337 CurrentDir) and the
// program-status capability query (OSC 7501). Values are cut to their
// maximum length, stored in the terminal and then announced to the host.
#pragma once

#include <cstddef>
#include <string_view>

#include "engine/base/error.h"
#include "engine/terminal/osc/osc_command.h"
#include "engine/terminal/stream_terminal_handler.h"

namespace plinket::terminal {

inline constexpr size_t kTitleMaxLength = 1024;
inline constexpr size_t kPwdMaxLength = 4096;

// The answer to OSC 7501 ; ? without its terminator.
inline constexpr std::string_view kProgramStatusCapabilities =
    "\x1b]7501;?:states=idle,working,done,blocked,error:kinds=permission,question,auth";

// The title has been checked as UTF-8 by the stream.
void stream_terminal_set_title(StreamTerminalHandler& handler, std::string_view title);
// Any bytes: the URL is neither parsed nor checked.
void stream_terminal_report_pwd(StreamTerminalHandler& handler, std::string_view url);

// A report goes to the program_status callback; a query is answered only
// when that callback and write are both set.
void write_program_status_capabilities(StreamTerminalHandler& handler, const OscProgramStatus& status);

}  // namespace plinket::terminal
