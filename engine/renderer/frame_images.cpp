// The image sync: the table follows the storage, and every placement the
// render state found in the viewport becomes one sorted list entry.
#include "engine/renderer/frame_images.h"

#include <algorithm>
#include <tuple>

#include "engine/base/log.h"
#include "engine/renderer/kitty_frame_pixels.h"
#include "engine/terminal/render/render_state.h"

namespace plinket::renderer {

namespace {

constexpr std::string_view kScope = "renderer_image";

// Without a pin this is a null node and row 0, which still differs from the empty optional of a
// FrameImages that was never synced; so the first frame always syncs.
ViewportMark viewport_mark(const terminal::RenderState& state) {
  if (!state.viewport_pin) return ViewportMark{};
  return ViewportMark{state.viewport_pin->node, state.viewport_pin->y};
}

void log_placement(Error error) { log_warn(kScope, "error preparing kitty placement err={}", error); }

// On failure the storage and the count stay as they were, so the caller can skip this placement
// and go on with the next.
Result<void> append(PlacementList& list, const Allocator& allocator, const ImagePlacement& placement) {
  if (list.count == list.storage.size()) {
    // Capacities run 3, 8, 15: from 3 entries, 4 * 3 / 2 + 2 = 8. The added 2 makes even an empty
    // list grow by more than the one entry needed.
    size_t grown = (size_t{list.count} + 1) * 3 / 2 + 2;
    auto* moved = static_cast<ImagePlacement*>(allocator.realloc(
        list.storage.data(), list.storage.size_bytes(), alignof(ImagePlacement), grown * sizeof(ImagePlacement)));
    if (moved == nullptr) return fail(Error::OutOfMemory);
    list.storage = {moved, grown};
  }
  list.storage[list.count++] = placement;
  return {};
}

// Entries whose image went away, or whose shown frame is still arriving.
void unload_gone(ImageTable& table, const terminal::KittyImageStorage& storage) {
  std::span<const ImageKey> keys = terminal::indexed_map_keys(table);
  std::span<ImageEntry> entries = terminal::indexed_map_values(table);
  for (size_t i = 0; i < entries.size(); ++i) {
    // The overlay shares this table but does not come from the storage; without this test every
    // sync would mark it for unloading.
    if (keys[i].kind != ImageKind::kitty) continue;
    const terminal::KittyImage* image = terminal::indexed_map_get(storage.images, keys[i].number);
    // Only marked, not removed: the entries keep their places during the loop, and the texture
    // waits for the frame draw, which has the device current.
    if (image == nullptr || !kitty_frame_pixels(*image)) image_slot_mark_unload(entries[i].slot);
  }
}

// Prepares the pixels first and appends second, so that a listed placement has its image in the
// table. A missing image or a frame still arriving is passed over silently; only real failures are
// logged.
void emit(FrameImages& images, const Allocator& allocator, const terminal::KittyImageStorage& storage,
          ImagePlacement placement) {
  const terminal::KittyImage* image = terminal::indexed_map_get(storage.images, placement.image);
  if (image == nullptr) return;
  std::optional<SourceImage> source = kitty_frame_pixels(*image);
  if (!source) return;
  // The content stamp serves as the entry's generation: an uploaded image whose stamp is unchanged
  // keeps its texture and is not copied again.
  if (auto prepared = renderer_image_prepare(images.table, allocator, image_key_kitty(placement.image),
                                             image->content_stamp, *source);
      !prepared) {
    log_placement(prepared.error());
    return;
  }
  // If this fails, the prepared image stays in the table without a placement, which the invariant
  // allows.
  if (auto appended = append(images.placements, allocator, placement); !appended) log_placement(appended.error());
}

void emit_virtual(FrameImages& images, const Allocator& allocator, const terminal::RenderState& state,
                  const terminal::KittyImageStorage& storage) {
  terminal::CapturedRows captured = terminal::render_state_captured_rows(state);
  // Captured rows can begin above the viewport, so the index is shifted by rows_above: with 2 rows
  // above, index 0 becomes row -2 and index 7 row 5.
  for (uint32_t i = captured.first; i < captured.end; ++i) {
    for (const terminal::VirtualPlacementRun& run : state.row_list.virtual_placements[i].span()) {
      if (run.status != 2) continue;
      // Placeholder runs bring no z of their own. They all get -1 in layer 1, so they lie under
      // the text and sort after explicit placements of that layer with a lower z, such as -4.
      emit(images, allocator, storage,
           ImagePlacement{.image = run.image_id,
                          .column = run.start,
                          .row = static_cast<int32_t>(i) - state.rows_above,
                          .z = -1,
                          .width = run.dest_width,
                          .height = run.dest_height,
                          .offset_x = run.dest_x,
                          .offset_y = run.dest_y,
                          .source_x = run.src_x,
                          .source_y = run.src_y,
                          .source_width = run.src_width,
                          .source_height = run.src_height,
                          .layer = 1});
    }
  }
}

// The render state has already worked out cell, size and layer, so the values pass through
// unchanged.
void emit_explicit(FrameImages& images, const Allocator& allocator, const terminal::RenderState& state,
                   const terminal::KittyImageStorage& storage) {
  for (const terminal::RenderImage& shown : state.images.visible.span()) {
    emit(images, allocator, storage,
         ImagePlacement{.image = shown.image_id,
                        .column = shown.column,
                        .row = shown.row,
                        .z = shown.z,
                        .width = shown.pixel_width,
                        .height = shown.pixel_height,
                        .offset_x = shown.x_offset,
                        .offset_y = shown.y_offset,
                        .source_x = shown.source_x,
                        .source_y = shown.source_y,
                        .source_width = shown.source_width,
                        .source_height = shown.source_height,
                        .layer = shown.layer});
  }
}

// Must follow both emit passes, which append without regard to order. The image number is the last
// key, so different images with the same layer, z and kind come out in one order however they were
// emitted.
void sort_into_layers(FrameImages& images) {
  std::span<ImagePlacement> list = images.placements.storage.first(images.placements.count);
  std::sort(list.begin(), list.end(), [](const ImagePlacement& a, const ImagePlacement& b) {
    return std::tuple(a.layer, a.z, a.kind, a.image) < std::tuple(b.layer, b.z, b.kind, b.image);
  });
  // Index of the first placement at or past a layer, or the count if there is none, so an empty
  // layer yields an empty range. Layers 0, 1, 1, 2, 2 give the bounds 1 and 3; layers 2, 2 give 0
  // and 0.
  auto first_from = [&](uint8_t layer) {
    auto found = std::find_if(list.begin(), list.end(), [&](const ImagePlacement& p) { return p.layer >= layer; });
    return static_cast<uint32_t>(found - list.begin());
  };
  images.first_layer1 = first_from(1);
  images.first_layer2 = first_from(2);
}

}  // namespace

// The bounds fit the list only as the last sort left it. The overlay is not in the result: its
// placement says layer 2 but lives in a list of its own.
std::span<const ImagePlacement> frame_images_layer(const FrameImages& images, uint8_t layer) {
  std::span<const ImagePlacement> list = images.placements.span();
  switch (layer) {
    case 0:
      return list.first(images.first_layer1);
    case 1:
      return list.subspan(images.first_layer1, images.first_layer2 - images.first_layer1);
    default:
      return list.subspan(images.first_layer2);
  }
}

// The render state's visible generation also counts: placeholder cells
// printed as text change what is shown without touching the storage.
bool frame_images_sync_needed(const FrameImages& images, const terminal::RenderState& state,
                              const terminal::KittyImageStorage& storage) {
  // Tested for difference, not for growth, so a change to a screen whose storage has a lower stamp
  // also counts.
  return images.viewport_mark != viewport_mark(state) || images.storage_generation != storage.change_stamp ||
         images.visible_generation != state.images.visible_generation;
}

void frame_images_sync(FrameImages& images, const Allocator& allocator, const terminal::RenderState& state,
                       const terminal::KittyImageStorage& storage) {
  // The marks are stored even if a placement fails below, so a failed one is tried again only once
  // the viewport, the storage or the visible generation changes.
  images.viewport_mark = viewport_mark(state);
  images.storage_generation = storage.change_stamp;
  images.visible_generation = state.images.visible_generation;
  images.placements.count = 0;
  // This asks the same two questions as emit, so an entry marked here gets no placement in the
  // same sync.
  unload_gone(images.table, storage);
  emit_virtual(images, allocator, state, storage);
  emit_explicit(images, allocator, state, storage);
  sort_into_layers(images);
}

Result<void> frame_images_overlay(FrameImages& images, const Allocator& allocator, const SourceImage* surface,
                                  uint64_t generation) {
  if (surface == nullptr) {
    // Closing an overlay that was never prepared finds no entry and just empties the list.
    if (ImageEntry* entry = terminal::indexed_map_get(images.table, image_key_overlay())) {
      image_slot_mark_unload(entry->slot);
    }
    images.overlay_placements.count = 0;
    return {};
  }
  PlacementList& list = images.overlay_placements;
  // Emptied before anything can fail, so an error leaves no overlay placement rather than one
  // whose pixels were not stored.
  list.count = 0;
  // Allocated once and reused until deinit; at most one placement is listed, so the list never has
  // to grow.
  if (list.storage.empty()) {
    list.storage = allocator.alloc_array<ImagePlacement>(3);
    if (list.storage.empty()) return fail(Error::OutOfMemory);
  }
  if (auto prepared = renderer_image_prepare(images.table, allocator, image_key_overlay(), generation, *surface);
      !prepared) {
    return prepared;
  }
  // Column, row and offsets stay 0 and the source size equals the destination size, so the surface
  // is placed unscaled from the viewport's first cell.
  list.storage[list.count++] = ImagePlacement{.kind = ImageKind::overlay,
                                              .width = surface->width,
                                              .height = surface->height,
                                              .source_width = surface->width,
                                              .source_height = surface->height,
                                              .layer = 2};
  return {};
}

void frame_images_deinit(FrameImages& images, const Allocator& allocator, bool textures) {
  image_table_deinit(images.table, allocator, textures);
  allocator.free_array(images.placements.storage);
  allocator.free_array(images.overlay_placements.storage);
  if (images.background_present) renderer_image_free(images.background, allocator, textures);
  // The device alone survives the reset, so a later release can still find it. Everything else
  // returns to its defaults, and the empty viewport mark makes the next sync run.
  const GpuDevice* device = images.device;
  images = FrameImages{};
  images.device = device;
}

}  // namespace plinket::renderer
