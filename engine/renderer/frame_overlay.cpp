/*
 * Paints the inspector's marks over the grid on the CPU and passes the pixels on as an image. An
 * update first gets a cleared surface of the grid's size, paints the chosen features into it with
 * premultiplied ink, turns the result into straight alpha and hands it over under the draw mutex.
 * The order matters: painting needs premultiplied pixels and the image straight ones, so a surface
 * kept from the last update has to be cleared before it is painted again. When no feature is
 * chosen, or the surface can't be made, a null source is handed over instead. Drawing errors are
 * logged and do not stop the update.
 */
#include "engine/renderer/frame_overlay.h"

#include <algorithm>
#include <atomic>
#include <limits>

#include "engine/base/log.h"
#include "engine/raster/raster_surface.h"
#include "engine/renderer/frame_images.h"
#include "engine/renderer/renderer.h"
#include "engine/runtime/inspector.h"

namespace plinket::renderer {

namespace {

constexpr std::string_view kOverlaySurfaceScope = "generic_renderer";
constexpr std::string_view kOverlayDrawScope = "renderer_overlay";

struct OverlayRgb {
  uint32_t r, g, b;
};
constexpr OverlayRgb kLink{255, 180, 180};
// The prompt bars' blue, which the inspector's legend also names Input.
constexpr OverlayRgb kPrompt{64, 200, 255};
// The legend's Prompt colour: the content of every kind but input.
constexpr OverlayRgb kOtherContent{255, 200, 64};
constexpr uint8_t kLineAlpha = 200;
constexpr uint8_t kFillAlpha = 96;
// Semantic content kind drawn in the blue, as the legend has it.
constexpr uint64_t kInputContent = 1;

// Premultiplied, truncated.
raster::Pattern overlay_ink(OverlayRgb colour, uint32_t alpha) {
  // The division truncates: the link colour's 180 at alpha 96 gives 180 * 96 / 255 = 67. No
  // channel can exceed alpha, so each fits its eight bits in the packed pixel.
  const auto channel = [alpha](uint32_t c) { return c * alpha / 255; };
  raster::Pattern pattern;
  pattern.kind = raster::PatternKind::opaque_pixel;
  pattern.pixel = {alpha << 24 | channel(colour.r) << 16 | channel(colour.g) << 8 | channel(colour.b),
                   raster::PixelFormat::argb};
  return pattern;
}

Result<void> overlay_box(Overlay& overlay, const Allocator& allocator, uint32_t column, uint32_t row,
                         uint32_t cells, OverlayRgb colour) {
  return highlight_link_border_draw(overlay, allocator, column, row, cells, overlay_ink(colour, kLineAlpha),
                                    overlay_ink(colour, kFillAlpha));
}

// Bounded by the captured rows as well, so a list shorter than the grid is not read past its end.
uint32_t overlay_row_count(const terminal::RenderState& state) {
  return std::min<uint32_t>(state.rows, state.row_list.count);
}

// Calls run(first, count, key) for every maximal run of cells of row i
// whose key is not 0.
template <typename Key, typename Run>
void overlay_each_run(const terminal::RenderState& state, uint32_t i, Key key, Run run) {
  // Keys 0 0 7 7 9 give run(2, 2, 7) and run(4, 1, 9). A run of zeros is stepped over in one go
  // without a call, and `end` starts at x + 1, so the loop moves on even for a single cell.
  const terminal::RenderCells& cells = state.row_list.cells[i];
  const uint32_t count = std::min<uint32_t>(cells.count, state.cols);
  uint32_t x = 0;
  while (x < count) {
    const uint64_t k = key(cells.raw[x]);
    uint32_t end = x + 1;
    while (end < count && key(cells.raw[end]) == k) ++end;
    if (k != 0) run(x, end - x, k);
    x = end;
  }
}

void overlay_paint_links(Overlay& overlay, const Allocator& allocator, const terminal::RenderState& state) {
  for (uint32_t i = 0; i < overlay_row_count(state); ++i) {
    // The row's mark decides first: link ids in the cells of an unmarked row are ignored, and its
    // cells are not scanned.
    if (state.row_list.raw[i].hyperlink == 0) continue;
    // The cell's link id is the key, so two different links side by side get a box each.
    overlay_each_run(
        state, i, [](const terminal::Cell& c) -> uint64_t { return c.hyperlink; },
        [&](uint32_t x, uint32_t n, uint64_t) {
          if (auto drawn = overlay_box(overlay, allocator, x, i, n, kLink); !drawn) {
            log_warn(kDefaultScope, "Error drawing hyperlink border: {}", drawn.error());
          }
        });
  }
}

// A continuation counts as a start too, so one with no prompt above it in the grid still gets a
// bar.
bool overlay_starts_prompt(terminal::SemanticPrompt mark) { return mark != terminal::SemanticPrompt::none; }

void overlay_paint_prompt_bars(Overlay& overlay, const Allocator& allocator,
                               const terminal::RenderState& state) {
  const uint32_t rows = overlay_row_count(state);
  // At most 5 pixels, and never wider than a cell, so the bar stays within the first column.
  const double width = std::min<uint32_t>(overlay.cell_width, 5);
  const double height = overlay.cell_height;
  uint32_t i = 0;
  while (i < rows) {
    if (!overlay_starts_prompt(state.row_list.raw[i].semantic_prompt)) {
      ++i;
      continue;
    }
    uint32_t end = i + 1;
    // Only continuations lengthen a bar; a further prompt row starts its own. With cells 8 high,
    // the rows prompt, continuation, none, continuation give bars from 0 to 16 and from 24 to 32.
    while (end < rows &&
           state.row_list.raw[end].semantic_prompt == terminal::SemanticPrompt::prompt_continuation) {
      ++end;
    }
    if (auto drawn = highlight_rect_draw(overlay, allocator, 0, i * height, width, end * height,
                                         overlay_ink(kPrompt, kLineAlpha), overlay_ink(kPrompt, kFillAlpha));
        !drawn) {
      log_warn(kOverlayDrawScope, "Error drawing semantic prompt bar: {}", drawn.error());
    }
    i = end;
  }
}

// Kind 0 is the key that draws nothing, so those cells get no box. Unlike the links, no row mark
// is asked, and the cells of all the rows are scanned.
void overlay_paint_content(Overlay& overlay, const Allocator& allocator, const terminal::RenderState& state) {
  for (uint32_t i = 0; i < overlay_row_count(state); ++i) {
    overlay_each_run(
        state, i, [](const terminal::Cell& c) -> uint64_t { return c.semantic_content; },
        [&](uint32_t x, uint32_t n, uint64_t kind) {
          if (auto drawn =
                  overlay_box(overlay, allocator, x, i, n, kind == kInputContent ? kPrompt : kOtherContent);
              !drawn) {
            log_warn(kOverlayDrawScope, "Error drawing semantic content highlight: {}", drawn.error());
          }
        });
  }
}

// The GPU's image pipeline takes straight alpha.
void overlay_unpremultiply(raster::RasterSurface& surface) {
  uint8_t* p = surface.buffer;
  // `buffer_length` counts pixels, not bytes, hence the step of 4.
  for (size_t i = 0; i < surface.buffer_length; ++i, p += 4) {
    const uint32_t a = p[3];
    // At 0 there is nothing to divide by, and at 255 both forms of alpha are the same.
    if (a == 0 || a == 255) continue;
    // Half of alpha is added to round to the nearest value. The link fill's 67 at alpha 96 becomes
    // (67 * 255 + 48) / 96 = 178, close to the 180 it began as. The minimum keeps a channel larger
    // than alpha from wrapping around.
    for (int c = 0; c < 3; ++c) p[c] = uint8_t(std::min<uint32_t>(255, (p[c] * 255 + a / 2) / a));
  }
}

// Kept when it has the size and the cell size, cleared; else made anew.
bool overlay_prepare_surface(FrameOverlay& frame, Renderer& renderer) {
  const runtime::SurfaceSize& size = renderer.size;
  // The paddings are added in 64 bits, and a screen no larger than they are gives 0 instead of a
  // huge unsigned difference: 800 less 4 and 4 is 792, but 6 less 4 and 4 is 0.
  const auto inner = [](uint32_t whole, uint32_t a, uint32_t b) -> uint64_t {
    return whole > uint64_t(a) + b ? whole - uint64_t(a) - b : 0;
  };
  const uint64_t width = inner(size.screen_width, size.padding_left, size.padding_right);
  const uint64_t height = inner(size.screen_height, size.padding_top, size.padding_bottom);
  std::optional<Overlay>& overlay = frame.overlay;
  if (overlay && uint64_t(overlay->surface.width) == width && uint64_t(overlay->surface.height) == height &&
      overlay->cell_width == size.cell_width && overlay->cell_height == size.cell_height) {
    std::fill_n(reinterpret_cast<uint32_t*>(overlay->surface.buffer), overlay->surface.buffer_length, 0u);
    return true;
  }
  // The old surface goes first, so after a failure below `frame.overlay` is empty and the next
  // update tries again.
  frame_overlay_deinit(frame, renderer.allocator);
  constexpr uint64_t kMax = uint64_t(std::numeric_limits<int32_t>::max());
  // Starts out as an error, so a size too large for int32_t skips the casts and is reported below
  // like a failed allocation.
  Result<raster::RasterSurface> made = fail(Error::InvalidDimensions);
  if (width <= kMax && height <= kMax) {
    made = raster::raster_surface_init(renderer.allocator, int32_t(width), int32_t(height),
                                       {0, raster::PixelFormat::abgr});
  }
  if (!made) {
    log_warn(kOverlaySurfaceScope, "error rebuilding overlay surface err={}", made.error());
    return false;
  }
  overlay = Overlay{*made, size.cell_width, size.cell_height};
  return true;
}

uint64_t overlay_next_generation() {
  static std::atomic<uint64_t> generation{0};
  // fetch_add returns the value before the addition, so the first generation is 1. The counter is
  // shared by all renderers; relaxed order will do, since only distinct numbers are wanted from
  // it.
  return generation.fetch_add(1, std::memory_order_relaxed) + 1;
}

void overlay_hand_over(Renderer& renderer, const SourceImage* source) {
  renderer_with_draw_mutex(renderer, [&] {
    if (auto prepared =
            frame_images_overlay(renderer.images, renderer.allocator, source, overlay_next_generation());
        !prepared) {
      log_warn(kOverlaySurfaceScope, "error updating overlay images err={}", prepared.error());
    }
    // Set even when the update failed, and for a null source too, so that removing the overlay
    // also counts as a change.
    renderer.marks.images_changed = true;
  });
}

}  // namespace

void frame_overlay_paint(Overlay& overlay, const Allocator& allocator, const terminal::RenderState& state,
                         uint8_t features) {
  if (features & runtime::kInspectorOverlayHyperlinks) overlay_paint_links(overlay, allocator, state);
  if (features & runtime::kInspectorOverlaySemanticPrompts) {
    // Bars come before content boxes, so where both fall in the first column the box is drawn over
    // the bar.
    overlay_paint_prompt_bars(overlay, allocator, state);
    overlay_paint_content(overlay, allocator, state);
  }
}

void frame_overlay_update(FrameOverlay& frame, Renderer& renderer) {
  if (renderer.inspector_overlays == 0) {
    // With no overlay chosen and none left over, the draw mutex is not taken at all.
    if (!frame.overlay) return;
    frame_overlay_deinit(frame, renderer.allocator);
    overlay_hand_over(renderer, nullptr);
    return;
  }
  if (!overlay_prepare_surface(frame, renderer)) {
    // Withdraws the earlier image, which was made for another size of grid or cell.
    overlay_hand_over(renderer, nullptr);
    return;
  }
  Overlay& overlay = *frame.overlay;
  frame_overlay_paint(overlay, renderer.allocator, renderer.render_state, renderer.inspector_overlays);
  overlay_unpremultiply(overlay.surface);
  const SourceImage source{
      .pixels = std::span<const uint8_t>(overlay.surface.buffer, overlay.surface.buffer_length * 4),
      .width = uint32_t(overlay.surface.width),
      .height = uint32_t(overlay.surface.height),
      .format = ImagePixelFormat::rgba};
  overlay_hand_over(renderer, &source);
}

void frame_overlay_deinit(FrameOverlay& frame, const Allocator& allocator) {
  // With the reset below, this makes a second call do nothing instead of freeing the surface
  // twice.
  if (!frame.overlay) return;
  raster::raster_surface_deinit(frame.overlay->surface, allocator);
  frame.overlay.reset();
}

}  // namespace plinket::renderer
