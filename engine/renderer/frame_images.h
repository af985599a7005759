// The pictures a frame draws besides text: the renderer's image table, the
// placements of the terminal's kitty images sorted into the three layers the
// frame draw walks (below the cell backgrounds, between backgrounds and
// text, above the text), the overlay's own list and the background image's
// slot. The image sync fills them from the terminal under its mutex; the
// frame draw reads them under draw_mutex.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "engine/base/allocator.h"
#include "engine/renderer/renderer_image.h"

namespace plinket::terminal {
struct KittyImageStorage;
struct PageNode;
struct RenderState;
}  // namespace plinket::terminal

namespace plinket::renderer {

// `row` counts from the viewport's first row (negative above it); layer 0
// below the cell backgrounds, 1 between backgrounds and text, 2 above text.
struct ImagePlacement {
  uint32_t image = 0;
  ImageKind kind = ImageKind::kitty;
  int32_t column = 0;
  int32_t row = 0;
  int32_t z = 0;
  uint32_t width = 0;  // destination, pixels
  uint32_t height = 0;
  uint32_t offset_x = 0;  // inside the first cell
  uint32_t offset_y = 0;
  uint32_t source_x = 0;
  uint32_t source_y = 0;
  uint32_t source_width = 0;
  uint32_t source_height = 0;
  uint8_t layer = 0;

  friend bool operator==(const ImagePlacement&, const ImagePlacement&) = default;
};

// A growable list of placements from the renderer's allocator.
struct PlacementList {
  std::span<ImagePlacement> storage;
  uint32_t count = 0;

  std::span<const ImagePlacement> span() const { return storage.first(count); }
};

// The first viewport row at the last sync.
struct ViewportMark {
  const terminal::PageNode* node = nullptr;
  uint32_t row = 0;

  friend bool operator==(const ViewportMark&, const ViewportMark&) = default;
};

// Invariants: placements are sorted by layer, z, kind and image number;
// [0, first_layer1) are layer 0, [first_layer1, first_layer2) layer 1, the
// rest layer 2; every placement's image is in the table.
struct FrameImages {
  ImageTable table;
  PlacementList placements;
  uint32_t first_layer1 = 0;
  uint32_t first_layer2 = 0;
  PlacementList overlay_placements;
  std::optional<ViewportMark> viewport_mark;
  uint64_t storage_generation = 0;
  uint64_t visible_generation = 0;
  // The storage generation at which nothing was left to animate.
  std::optional<uint64_t> idle_generation;
  ImageSlot background;
  bool background_present = false;
  // Set by the GPU side once it has a device: textures are freed on it.
  const GpuDevice* device = nullptr;
};

// The placements of one layer (0, 1 or 2).
std::span<const ImagePlacement> frame_images_layer(const FrameImages& images, uint8_t layer);

// Whether the render state's viewport or the storage moved on since the
// last sync.
bool frame_images_sync_needed(const FrameImages& images, const terminal::RenderState& state,
                              const terminal::KittyImageStorage& storage);

// Under the terminal mutex and draw_mutex: marks entries whose image is gone
// or not displayable for unloading, prepares the pixels of every placement
// of the viewport and rebuilds the sorted list. A placement that cannot be
// prepared is logged and skipped.
void frame_images_sync(FrameImages& images, const Allocator& allocator, const terminal::RenderState& state,
                       const terminal::KittyImageStorage& storage);

// Under draw_mutex: the overlay surface's RGBA pixels become the one
// overlay image, drawn above everything with its own list; without a
// surface the overlay image is unloaded. `generation` is a fresh one.
// OutOfMemory or ImageConversionError.
Result<void> frame_images_overlay(FrameImages& images, const Allocator& allocator, const SourceImage* surface,
                                  uint64_t generation);

// Everything: pixels, textures when `textures` (the device current), lists.
void frame_images_deinit(FrameImages& images, const Allocator& allocator, bool textures);

}  // namespace plinket::renderer
