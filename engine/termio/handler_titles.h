// Titles, the working directory, desktop notifications and progress: each
// is stored where the terminal keeps it and sent to the host. While no
// program has set a title of its own, the working directory is the title.
// Only file URLs of this machine are trusted as working directories.
#pragma once

#include <cstddef>
#include <string_view>

#include "engine/terminal/osc/osc_command.h"
#include "engine/termio/termio_stream_handler.h"

namespace plinket::termio {

// Where a cut of at most `limit` bytes ends without splitting a character.
std::string_view utf8_cut(std::string_view text, size_t limit);
// Titles of 256 bytes or more are refused. An empty title shows the working
// directory instead, while the terminal's own title stays empty.
void handler_set_title(TermioStreamHandler& handler, std::string_view title);
// Failures are logged, never returned; a refused report changes nothing.
void handler_report_pwd(TermioStreamHandler& handler, std::string_view url);
// The title cut to 63 bytes and the body to 255, on UTF-8 boundaries.
void handler_show_desktop_notification(TermioStreamHandler& handler, std::string_view title,
                                       std::string_view body);
void handler_progress_report(TermioStreamHandler& handler, const terminal::ProgressReport& report);

}  // namespace plinket::termio
