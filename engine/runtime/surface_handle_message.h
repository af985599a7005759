// The main-thread side of the messages a surface's threads post: each
// becomes host actions, a clipboard request, a reply to the program, text
// printed into the terminal or a request to close the surface. The tick
// hands every surface message here, and plinket_app_update_config its
// configuration change.
#pragma once

#include "engine/base/error.h"
#include "engine/runtime/surface_message.h"

namespace plinket::config {
struct Config;
}

namespace plinket::runtime {

struct Surface;

inline constexpr uint64_t kBellMinIntervalMs = 100;
inline constexpr uint16_t kResizeMinColumns = 40;
inline constexpr uint16_t kResizeMinRows = 10;

// Takes the message over and releases what it owns, also on error. The
// error ends the tick, which logs it.
Result<void> surface_handle_message(Surface& surface, SurfaceMessage& message);

// The configuration change a surface takes from plinket_app_update_config.
// The configuration stays the caller's.
Result<void> surface_update_config(Surface& surface, const config::Config& config);

}  // namespace plinket::runtime
