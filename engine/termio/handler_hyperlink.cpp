/*
 * Hands the link to screen_start_hyperlink and logs a failure; nothing is returned, so the caller
 * cannot tell a failed start from a successful one.
 */
#include "engine/termio/handler_hyperlink.h"

#include "engine/terminal/screen/screen_cursor.h"
#include "engine/termio/termio_stream_handler.h"

namespace plinket::termio {

void handler_start_hyperlink(terminal::Screen& screen, std::string_view uri,
                             std::optional<std::string_view> id) {
  if (Result<void> started = terminal::screen_start_hyperlink(screen, uri, id); !started) {
    log_io_handler_action_error(terminal::StreamActionTag::start_hyperlink, started.error());
  }
}

}  // namespace plinket::termio
