// Decoding of complete ESC records (and 8-bit C1 controls, which arrive as
// their ESC form) into actions for the stream's handler. A rejected record
// yields no action, after at most one warning.
#pragma once

#include <optional>

#include "engine/terminal/stream.h"

namespace plinket::terminal {

std::optional<StreamAction> stream_esc_decode(const ParserEsc& esc);

template <StreamHandler Handler>
void stream_esc_dispatch(Stream<Handler>& stream, const ParserEsc& esc) {
  if (std::optional<StreamAction> action = stream_esc_decode(esc)) stream_emit(stream, *action);
}

}  // namespace plinket::terminal
