// 2D textures: atlases, images, render targets. Rows are stored top row
// first, as they are uploaded and read back. BGRA formats keep their bytes in
// B, G, R, A order on the CPU side (uploads and read-back) and sample as
// RGBA; sRGB formats decode when sampled and encode when drawn into.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace orvane::metal {

enum class TextureFormat : uint8_t { r8, rgba8, rgba8_srgb, bgra8, bgra8_srgb };

// Bytes per pixel on the CPU side.
uint32_t texture_format_bytes_per_pixel(TextureFormat format);

struct Texture {
  uint32_t name = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  TextureFormat format = TextureFormat::rgba8;
  uint32_t framebuffer = 0;  // made on first use as a render target
};

// None when a side is 0 or above the device's limit, or the driver refuses.
std::optional<Texture> texture_create(TextureFormat format, uint32_t width, uint32_t height);
// Writes a region from rows of `bytes_per_row` bytes each (at least
// width x bytes per pixel). False when the region leaves the texture or the
// bytes are too few.
bool texture_replace_region(Texture& texture, uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                            std::span<const uint8_t> bytes, size_t bytes_per_row);
// Reads the whole texture, top row first, rows of width x bytes per pixel,
// into `out` (exactly that many bytes). Waits for the GPU's drawing into it.
bool texture_read(const Texture& texture, std::span<uint8_t> out);
// The same for rows [top, bottom) alone, into their place in `out` (sized
// for the whole texture); the other rows of `out` are left as they are.
bool texture_read_rows(const Texture& texture, std::span<uint8_t> out, uint32_t top, uint32_t bottom);
void texture_release(Texture& texture);

// A second name for the texture's storage that samples the stored values
// as they are, without sRGB decoding: what a toolkit that shows the
// texture expects. 0 when the driver refuses.
uint32_t texture_linear_view(const Texture& texture);
// Deletes the texture's framebuffer, which belongs to this context alone,
// and forgets its name, which another owner deletes.
void texture_release_framebuffer(Texture& texture);
// Texture names to delete at the next drawing scope of a device that shares
// objects with the toolkit; from any thread, with no context current.
void texture_delete_later(std::span<const uint32_t> names);
// Inside a drawing scope of such a device.
void texture_delete_pending();

}  // namespace orvane::metal
