#include "engine/terminal/stream_terminal_sgr.h"

#include "engine/terminal/screen/screen_set_attributes.h"
#include "engine/terminal/terminal.h"

namespace plinket::terminal {

void stream_terminal_set_attributes(StreamTerminalHandler& handler, const AttributeParams& attributes) {
  if (Result<void> done = screen_set_attributes(*handler.terminal->active, attributes.params, attributes.params_sep);
      !done) [[unlikely]] {
    log_stream_terminal_action_error(handler, StreamActionTag::set_attributes, done.error());
  }
}

void StreamTerminalHandler::set_attributes(const AttributeParams& attributes) {
  stream_terminal_set_attributes(*this, attributes);
}

}  // namespace plinket::terminal
