// Stopping the process when one of the rasterizer's internal consistency
// checks fails: these are bugs, not errors a caller could handle.
#pragma once

#include <string_view>

namespace plinket::raster {

// Writes the message and aborts; `message` ends in "this is a bug, please
// report it".
[[noreturn]] void raster_fatal(std::string_view message);

}  // namespace plinket::raster
