// The desktop's look-up of the word under the pointer: the word's text and
// where it sits, and a font like the terminal's for showing it.
#include <mutex>
#include <shared_mutex>

#include "engine/base/crash.h"
#include "engine/base/global_state.h"
#include "engine/font/collection.h"
#include "engine/font/shared_grid.h"
#include "engine/runtime/selection_word.h"
#include "engine/runtime/surface.h"
#include "engine/runtime/surface_coordinate.h"
#include "engine/runtime/surface_derived_config.h"
#include "engine/runtime/surface_read_text.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/terminal.h"
#include "platform/coretext/font.h"

namespace plinket::runtime {

namespace {

namespace coretext = ::orvane::coretext;

// Stands in when the font reports no positive size.
constexpr double kDefaultPointSize = 12.0;

// The caller holds the terminal mutex: the pins and the word's range point into pages that output
// could change meanwhile.
bool quicklook_word(Surface& surface, plinket_text_result_s& result) {
  // A negative position lies outside the surface and has no cell, so it is turned away before the
  // conversion.
  if (surface.mouse.pointer_x < 0 || surface.mouse.pointer_y < 0) return false;
  // With 10 by 20 pixel cells and no padding, a pointer at x 85, y 10 becomes column 8, row 0.
  const SurfaceCoordinate cell = coordinate_convert(
      surface_coordinate_surface(surface.mouse.pointer_x, surface.mouse.pointer_y), CoordinateSpace::grid,
      surface.size);
  terminal::Screen& screen = *surface.terminal->active;
  // Rows count from the top of what is shown, so a view scrolled into history finds the word the
  // user sees.
  std::optional<terminal::Pin> pin = terminal::page_list_pin(
      screen.pages, {.x = cell.column, .y = cell.row, .tag = terminal::PointTag::viewport});
  if (!pin) return false;
  std::optional<terminal::Selection> word = selection_word_at(*pin, surface_config(surface).selection_word_chars.span());
  if (!word) return false;
  const TextReadGeometry geometry{.size = surface.size,
                                  .cell_baseline = surface.font_metrics.cell_baseline,
                                  .content_scale_x = surface.content_scale.x,
                                  .content_scale_y = surface.content_scale.y};
  return surface_read_text_range(screen, *word, geometry, global_state().allocator, result);
}

// The first regular face's font, loaded when it is not yet; null without
// one. Loading changes the collection, so it takes the lock exclusively.
coretext::Font* regular_font(font::SharedGrid& grid) {
  {
    // The usual case, a face already loaded, needs only the shared lock. The count is checked
    // before entry 0 is looked up.
    std::shared_lock read(grid.lock);
    font::Collection& collection = grid.resolver.collection;
    const auto& regular = collection.faces[static_cast<size_t>(font::FaceStyle::regular)];
    if (regular.count == 0) return nullptr;
    const font::CollectionEntry& entry =
        font::collection_entry_target(font::collection_entry_list_at(regular, 0));
    // The font is retained while the lock is held, so it stays alive for the caller once the lock
    // is gone.
    if (const auto* face = std::get_if<font::Face>(&entry.face)) return coretext::font_retain(face->font);
  }
  // The shared lock ended with the block above, as it cannot be upgraded in place. Another thread
  // may have loaded the face in between, so it is looked up again rather than reusing `entry`.
  std::unique_lock write(grid.lock);
  auto face = font::collection_get_face(grid.resolver.collection, font::font_index_make(font::FaceStyle::regular, 0));
  if (!face) return nullptr;
  return coretext::font_retain((*face)->font);
}

}  // namespace

}  // namespace plinket::runtime

using namespace plinket::runtime;

// On true the text was allocated from the global allocator and is released with
// surface_read_text_free.
extern "C" bool plinket_surface_quicklook_word(plinket_surface_t handle, plinket_text_result_s* result) {
  Surface& surface = *surface_from_handle(handle);
  plinket::crash_context_set(plinket::CrashThreadKind::main, &surface.size);
  futex_mutex_lock(&surface.mutex);
  const bool found = quicklook_word(surface, *result);
  futex_mutex_unlock(&surface.mutex);
  plinket::crash_context_clear();
  return found;
}

// Faces are loaded at pixel sizes; the host's coordinates are points.
extern "C" void* plinket_surface_quicklook_font(plinket_surface_t handle) {
  Surface& surface = *surface_from_handle(handle);
  if (surface.font_grid == nullptr) return nullptr;
  orvane::coretext::Font* font = regular_font(*surface.font_grid);
  if (font == nullptr) return nullptr;
  double size = orvane::coretext::font_size(font);
  // Written as a negation so that a NaN size takes the default too.
  if (!(size > 0)) size = kDefaultPointSize;
  const double scale = surface.content_scale.y > 0 ? surface.content_scale.y : 1.0;
  // Pixels divided by the vertical scale give points: a 24 pixel font at scale 2 becomes 12. A
  // scale of zero or less counts as 1.
  orvane::coretext::Font* copy = orvane::coretext::font_create_copy_with_attributes(font, size / scale, nullptr, nullptr);
  // Gives back the reference regular_font took; the copy is returned unreleased and is the
  // caller's to release.
  orvane::coretext::font_release(font);
  return copy;
}
