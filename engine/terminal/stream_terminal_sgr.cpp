/*
 * Passes the SGR parameters straight on to the handler, which applies them.
 */
#include "engine/terminal/stream_terminal_sgr.h"

namespace plinket::terminal {

void stream_terminal_set_attributes(StreamTerminalHandler& handler, const AttributeParams& attributes) {
  handler.set_attributes(attributes);
}

}  // namespace plinket::terminal
