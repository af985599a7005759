/*
 * Turns the frame's stored images into GPU textures and draws each placement of them as a textured
 * quad. The renderer reaches this code through the hook table that frame_image_draw_hooks returns,
 * and the hooks share their state through renderer.images. Both upload hooks record the device
 * there, and draw_placements, which is passed none, draws nothing until one of them has run. A
 * missing or unready image costs only its own placement, while a failed background upload is
 * returned to the caller.
 */
#include "engine/renderer/frame_image_draw.h"

#include <cstring>

#include "engine/base/log.h"
#include "engine/renderer/metal_device.h"

namespace plinket::renderer {

namespace gl = orvane::metal;

namespace {

constexpr std::string_view kScope = "renderer_image";

// Step 11 of the frame: what is marked for unloading goes, what awaits
// upload gets its texture; a failed upload stays pending for the next frame.
void upload(void*, Renderer& renderer, const GpuDevice& device) {
  FrameImages& images = renderer.images;
  images.device = &device;
  ImageTable& table = images.table;
  // The index moves on only when an entry is kept. After a removal the same index is read again
  // against the smaller count: with three entries and entry 0 unloading, index 0 is checked again
  // with two left.
  for (uint32_t i = 0; i < table.count;) {
    ImageSlot& slot = terminal::indexed_map_values(table)[i].slot;
    if (image_slot_unloading(slot.state)) {
      // The slot is freed while the entry still exists, because the reference no longer names this
      // image after the removal.
      renderer_image_free(slot, renderer.allocator, true);
      terminal::indexed_map_swap_remove(table, i);
      continue;
    }
    if (auto uploaded = renderer_image_upload(slot, renderer.allocator, device); !uploaded) {
      log_warn(kScope, "error uploading image to GPU err={}", uploaded.error());
    }
    ++i;
  }
}

// Step 12: a failed upload ends the frame.
Result<void> upload_background(void*, Renderer& renderer, const GpuDevice& device) {
  FrameImages& images = renderer.images;
  // Set before the early returns, so the device is known to later draws even without a background.
  images.device = &device;
  if (!images.background_present) return {};
  if (image_slot_unloading(images.background.state)) {
    renderer_image_free(images.background, renderer.allocator, true);
    // Clearing the flag keeps later calls away from the freed slot.
    images.background_present = false;
    return {};
  }
  return renderer_image_upload(images.background, renderer.allocator, device);
}

// Writes the output pointer only when the result is ready. It points at the stored texture, not a
// copy, so it must not be used once the slot is freed.
BackgroundState background(void*, Renderer& renderer, const gl::Texture** texture) {
  const FrameImages& images = renderer.images;
  if (!images.background_present) return BackgroundState::none;
  if (!image_slot_drawable(images.background.state) || !images.background.texture) {
    return BackgroundState::not_ready;
  }
  *texture = &images.background.texture->texture;
  return BackgroundState::ready;
}

void draw_one(Renderer& renderer, const GpuDevice& device, gl::RenderPass& pass,
              const ImagePlacement& placement) {
  // Overlay placements share the key number 0 whatever image they name, so an overlay placement
  // with image 7 still looks up 0.
  const ImageKey key{.number = placement.kind == ImageKind::overlay ? 0 : placement.image,
                     .kind = placement.kind};
  const ImageEntry* entry = terminal::indexed_map_get(renderer.images.table, key);
  if (entry == nullptr) {
    log_warn(kScope, "image not found for placement image_id={}", image_key_name(key));
    return;
  }
  if (!image_slot_drawable(entry->slot.state) || !entry->slot.texture) {
    log_warn(kScope, "image not ready for placement image_id={}", image_key_name(key));
    return;
  }
  const ImageInstance instance = image_instance_of(placement);
  std::optional<gl::Buffer> buffer =
      gl::buffer_create(sizeof(instance), resource_options_storage(gpu_device_resource_options(device)));
  // A buffer can exist without mapped contents, and must then be released before leaving.
  if (!buffer || buffer->contents == nullptr) {
    if (buffer) gl::buffer_release(*buffer);
    log_buffer_contents_null();
    return;
  }
  std::memcpy(buffer->contents, &instance, sizeof(instance));
  // Reports the bytes written by the CPU, so it has to follow the copy and precede the draw.
  gl::buffer_did_modify_range(*buffer, 0, sizeof(instance));
  gl::render_pass_set_vertex_buffer(pass, *buffer, 0);
  gl::render_pass_set_texture(pass, 0, entry->slot.texture->texture);
  // Four strip vertices give two triangles, which form one quad.
  gl::render_pass_draw(pass, gl::Primitive::triangle_strip, 4, 1);
  // OpenGL keeps the storage alive for the draw that was issued from it.
  gl::buffer_release(*buffer);
}

// The uniforms stay bound from the cell draws of the same pass.
void draw_placements(void*, Renderer& renderer, Pipelines& pipelines, gl::RenderPass& pass, uint8_t layer) {
  const FrameImages& images = renderer.images;
  std::span<const ImagePlacement> list =
      layer == 3 ? images.overlay_placements.span() : frame_images_layer(images, layer);
  // Checked before the pipeline is built, so an empty layer does not trigger a build.
  if (list.empty() || images.device == nullptr) return;
  // The link's failure is logged; the frame goes on without its images.
  if (!pipelines_build(pipelines, BuiltInPipeline::image)) return;
  // Bound once for the whole list, since draw_one changes only vertex buffer 0 and texture 0.
  gl::render_pass_set_pipeline(pass, pipelines.image);
  for (const ImagePlacement& placement : list) draw_one(renderer, *images.device, pass, placement);
}

// Counts placements only, so it can be true while the overlay image is not yet drawable.
bool overlay(void*, Renderer& renderer) { return renderer.images.overlay_placements.count > 0; }

}  // namespace

FrameImageHooks frame_image_draw_hooks() {
  return FrameImageHooks{.upload = upload,
                         .upload_background = upload_background,
                         .background = background,
                         .draw_placements = draw_placements,
                         .overlay = overlay};
}

// Builds the text for the log: number 7 gives ".{ .kitty = 7 }", while an overlay key leaves its
// number out.
std::string image_key_name(ImageKey key) {
  if (key.kind == ImageKind::overlay) return ".{ .overlay = void }";
  return ".{ .kitty = " + std::to_string(key.number) + " }";
}

// The source rectangle is origin plus size, not two corners: 10, 20, 30, 40 reaches to x 40 and y
// 60.
ImageInstance image_instance_of(const ImagePlacement& placement) {
  return ImageInstance{
      .grid_pos = {static_cast<float>(placement.column), static_cast<float>(placement.row)},
      .cell_offset = {static_cast<float>(placement.offset_x), static_cast<float>(placement.offset_y)},
      .source_rect = {static_cast<float>(placement.source_x), static_cast<float>(placement.source_y),
                      static_cast<float>(placement.source_width),
                      static_cast<float>(placement.source_height)},
      .dest_size = {static_cast<float>(placement.width), static_cast<float>(placement.height)}};
}

}  // namespace plinket::renderer
