// The surface's font size and backing scale: the grid reference for its
// font settings at a size and DPI, a new size handed to the renderer with
// the grid it needs, and the host's content scale turned into DPI.
#pragma once

#include <cstdint>

#include "engine/base/error.h"
#include "engine/font/derived_font_config.h"
#include "engine/font/face.h"

namespace plinket::runtime {

struct Surface;
struct SurfaceDerivedConfig;

// The font keys of the snapshot as the grid set reads them; the texts stay
// the snapshot's.
font::DerivedFontConfig surface_font_config(const SurfaceDerivedConfig& config);

// scale × 72 in single precision, halves away from zero; a scale below 1
// or NaN is 1.
float surface_scale_clamp(double scale);
uint16_t surface_scale_dpi(float scale);

// A grid for the new size, handed to the renderer (which releases the old
// one), then the cell size told to the host and the grid resized.
// Errors: those of the grid set, OutOfMemory.
Result<void> surface_set_font_size(Surface& surface, font::DesiredSize size);

// The size in points with the current DPI.
Result<void> surface_set_font_points(Surface& surface, float points);

// The paddings in pixels from the configured points and the content scale.
void surface_scale_paddings(Surface& surface);

// The same paddings, then the grid resized to them (balanced when the
// configuration balances it).
void surface_apply_padding(Surface& surface);

// Tells the host the window size for "window-width" by "window-height"
// cells (at least 10 by 4), when both are set.
void surface_report_initial_size(Surface& surface);

// Tells the host the cell size.
void surface_report_cell_size(Surface& surface);

}  // namespace plinket::runtime
