/*
 * Looks up the pixels of a frame and widens raw pixels to four bytes each. The in-place conversion
 * builds new bytes first and touches the image and the storage's total only once that has worked.
 * Lookups return views into memory the image still owns, so they go stale when its pixels are
 * converted or freed.
 */
#include "engine/terminal/kitty/kitty_image.h"

#include <algorithm>

#include "engine/terminal/kitty/image_convert.h"

namespace plinket::terminal {

uint32_t kitty_format_pixel_bytes(KittyFormat format) {
  switch (format) {
    case KittyFormat::rgb:
      return 3;
    case KittyFormat::rgba:
      return 4;
    case KittyFormat::gray_alpha:
      return 2;
    case KittyFormat::gray:
      return 1;
    case KittyFormat::png:
      return 0;
  }
  // Reached when the value matches no enumerator, which a cast from a stored integer can produce.
  return 0;
}

std::optional<std::span<uint8_t>> kitty_image_frame_data(const KittyImage& image, uint32_t frame) {
  if (frame == 0) return std::nullopt;
  if (frame == 1) {
    if (image.data_not_owned) return std::nullopt;
    return image.data;
  }
  const KittyAnimation* animation = image.animation;
  // Frames 0 and 1 have returned already, so the subtraction cannot wrap; with two extra frames, 3
  // maps to entry 1 and 4 is refused.
  if (animation == nullptr || frame - 2 >= animation->frame_count) return std::nullopt;
  const KittyImageFrame& entry = animation->frames[frame - 2];
  if (kitty_frame_pending(entry)) return std::nullopt;
  return entry.pixels;
}

Result<std::span<uint8_t>> kitty_image_convert_to_rgba(const Allocator& allocator, KittyFormat format,
                                                       std::span<const uint8_t> pixels) {
  switch (format) {
    case KittyFormat::rgba: {
      std::span<uint8_t> copy = allocator.alloc_array<uint8_t>(pixels.size());
      // An empty result means failure only if bytes were asked for; empty input yields an empty
      // copy.
      if (!pixels.empty() && copy.empty()) return fail(Error::OutOfMemory);
      std::copy(pixels.begin(), pixels.end(), copy.begin());
      return copy;
    }
    case KittyFormat::rgb:
      return image_rgb_to_rgba(allocator, pixels);
    case KittyFormat::gray:
      return image_gray_to_rgba(allocator, pixels);
    case KittyFormat::gray_alpha:
      return image_gray_alpha_to_rgba(allocator, pixels);
    case KittyFormat::png:
      break;
  }
  return fail(Error::UnsupportedFormat);
}

Result<void> kitty_image_ensure_rgba(KittyImageStorage& storage, const Allocator& allocator, KittyImage& image) {
  auto format = static_cast<KittyFormat>(image.format);
  if (format == KittyFormat::rgba || image.data_not_owned || image.data.empty()) return {};
  Result<std::span<uint8_t>> converted = kitty_image_convert_to_rgba(allocator, format, image.data);
  if (!converted) return fail(converted.error());
  // The old size must be read before `image.data` is replaced. A 300-byte rgb image becomes 400
  // bytes, so a total of 1000 becomes 1100.
  storage.total_bytes = storage.total_bytes - image.data.size() + converted->size();
  allocator.free_array(image.data);
  image.data = *converted;
  image.format = static_cast<uint8_t>(KittyFormat::rgba);
  kitty_storage_mark_changed(storage);
  // Copied after the new stamp is drawn. `transmit_stamp` stays, so converting does not make the
  // image look newer to eviction.
  image.content_stamp = storage.change_stamp;
  return {};
}

}  // namespace plinket::terminal
