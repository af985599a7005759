// The host's text reads over a surface's terminal: the text between two
// positions, the text of the selection, whether there is one, and the
// release of a returned text. Each result also says where the text starts
// on screen, so the host can place a dictionary or Quick Look panel over
// it. The C entry points take the terminal mutex and pass the surface's
// fields named below; these bodies expect the mutex held.
#pragma once

#include <cstdint>

#include "engine/base/allocator.h"
#include "engine/base/surface_size.h"
#include "engine/plinket.h"
#include "engine/terminal/screen/selection.h"

namespace plinket::terminal {
struct Screen;
struct Terminal;
}  // namespace plinket::terminal

namespace plinket::runtime {

// From the surface: `size` is its size record, `cell_baseline` comes from
// its copy of the font grid's metrics, the content scale from its host
// surface record.
struct TextReadGeometry {
  SurfaceSize size;
  uint32_t cell_baseline = 0;
  float content_scale_x = 1;
  float content_scale_y = 1;
};

// `allocator` is the engine's global allocator (global_state().allocator):
// the host's text is released through it by surface_read_text_free.

// The common body of both readers. False, with `result` untouched and a
// warning logged, when the text cannot be allocated.
bool surface_read_text_range(terminal::Screen& screen, const terminal::Selection& selection,
                             const TextReadGeometry& geometry, const Allocator& allocator,
                             plinket_text_result_s& result);

// plinket_surface_read_text: the ends in either order, on the active
// screen. False, with `result` untouched, when an end gives no pin.
bool surface_read_text(terminal::Terminal& terminal, const plinket_text_range_s& range,
                       const TextReadGeometry& geometry, const Allocator& allocator,
                       plinket_text_result_s& result);

// plinket_surface_read_selection: false when the active screen has none.
bool surface_read_text_selection(terminal::Terminal& terminal, const TextReadGeometry& geometry,
                                 const Allocator& allocator, plinket_text_result_s& result);

// plinket_surface_has_selection.
bool surface_read_text_has_selection(const terminal::Terminal& terminal);

// plinket_surface_free_text: takes no lock and leaves the fields as they
// are; a null text is nothing to free.
void surface_read_text_free(plinket_text_result_s& result, const Allocator& allocator);

}  // namespace plinket::runtime
