#pragma once
#include "engine/terminal/stream.h"
namespace plinket::terminal {
template <StreamHandler Handler>
void stream_esc_dispatch(Stream<Handler>& stream, const ParserEsc& esc) {
  (void)stream;
  (void)esc;
}
}  // namespace plinket::terminal
