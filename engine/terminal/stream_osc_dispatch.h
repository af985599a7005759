// The command that ends an OSC string, as its action for the stream's
// handler. A command has at most one action; one that no action carries, or
// that is refused here (a title that is not UTF-8, the icon name, a pointer
// shape not in the table), yields none, after at most one warning.
#pragma once

#include <optional>
#include <string_view>

#include "engine/terminal/stream.h"

namespace plinket::terminal {

// The action's slices and list borrow from the command.
std::optional<StreamAction> stream_osc_decode(const OscCommand& command);

// Out of line, as an OSC is rare beside text and SGR.
template <StreamHandler Handler>
[[gnu::noinline]] void stream_osc_dispatch(Stream<Handler>& stream, const OscCommand& command) {
  if (std::optional<StreamAction> action = stream_osc_decode(command)) stream_emit(stream, *action);
}

void log_stream_title_invalid_utf8();
void log_stream_osc1_icon_ignored(std::string_view icon);
void log_stream_unknown_cursor_shape(std::string_view name);

}  // namespace plinket::terminal
