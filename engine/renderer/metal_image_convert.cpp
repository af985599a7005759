/*
 * Turns image pixels of several layouts into RGBA in newly allocated memory. image_convert_to_rgba
 * picks the conversion by format and swaps the result in. BGR and BGRA share one template driven
 * by a table of channel indices.
 */
#include "engine/renderer/metal_image_convert.h"

#include "engine/terminal/kitty/image_convert.h"

namespace plinket::renderer {
namespace {

// Source channel of each RGBA channel; -1 for an opaque alpha.
template <size_t BytesPerPixel>
Result<std::span<uint8_t>> reorder(const Allocator& allocator, std::span<const uint8_t> source,
                                   const int (&order)[4]) {
  // Rounds down: 7 bytes of BGR are 2 whole pixels and give 8 bytes.
  const size_t count = source.size() / BytesPerPixel;
  std::span<uint8_t> out = allocator.alloc_array<uint8_t>(count * 4);
  // An empty span means failure only if bytes were asked for; an empty source succeeds with an
  // empty result.
  if (count != 0 && out.empty()) return fail(Error::OutOfMemory);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* in = &source[i * BytesPerPixel];
    // With the order 2, 1, 0, -1 the BGR bytes 1, 2, 3 become 3, 2, 1, 255.
    for (size_t c = 0; c < 4; ++c) out[i * 4 + c] = order[c] < 0 ? uint8_t{255} : in[order[c]];
  }
  return out;
}

}  // namespace

Result<std::span<uint8_t>> pixels_bgr_to_rgba(const Allocator& allocator, std::span<const uint8_t> source) {
  return reorder<3>(allocator, source, {2, 1, 0, -1});
}

Result<std::span<uint8_t>> pixels_bgra_to_rgba(const Allocator& allocator, std::span<const uint8_t> source) {
  return reorder<4>(allocator, source, {2, 1, 0, 3});
}

Result<void> image_convert_to_rgba(const Allocator& allocator, ImagePixels& image) {
  Result<std::span<uint8_t>> converted = std::span<uint8_t>{};
  switch (image.format) {
    case ImagePixelFormat::rgba:
      // Returning here skips the swap below, which would free the pixels and leave an empty span.
      return {};
    case ImagePixelFormat::gray:
      converted = terminal::image_gray_to_rgba(allocator, image.pixels);
      break;
    case ImagePixelFormat::gray_alpha:
      converted = terminal::image_gray_alpha_to_rgba(allocator, image.pixels);
      break;
    case ImagePixelFormat::rgb:
      converted = terminal::image_rgb_to_rgba(allocator, image.pixels);
      break;
    case ImagePixelFormat::bgr:
      converted = pixels_bgr_to_rgba(allocator, image.pixels);
      break;
    case ImagePixelFormat::bgra:
      converted = pixels_bgra_to_rgba(allocator, image.pixels);
      break;
  }
  if (!converted) return fail(converted.error());
  // Freed only after the conversion has succeeded, and through the given allocator, which must
  // therefore be the one that made the pixels.
  allocator.free_array(image.pixels);
  image.pixels = *converted;
  image.format = ImagePixelFormat::rgba;
  return {};
}

}  // namespace plinket::renderer
