// Hairline stroking: every segment of a path drawn one pixel wide, stepped
// or split between two pixels by coverage, whatever the line width.
#pragma once

#include <cstddef>

#include "engine/raster/stroke.h"

namespace plinket::raster {

Result<void> hairline_plot(Allocator allocator, RasterSurface& surface, const Pattern& pattern, const PathNode* nodes,
                           size_t node_count, const StrokeOptions& options);

}  // namespace plinket::raster
