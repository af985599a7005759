/*
 * Turns the gathered bytes of a loading image into a KittyImage in three steps whose order
 * matters. Inflation runs first because a PNG may itself be compressed, PNG decoding then replaces
 * width, height and format, and the length check judges what those steps left. Each step swaps its
 * result into `loading.data` only once it has succeeded, so a failure leaves `loading` with one
 * buffer to free.
 */
#include "engine/terminal/kitty/kitty_decode.h"

#include <algorithm>
#include <optional>

#include "engine/base/log.h"
#include "engine/terminal/kitty/kitty_image.h"
#include "engine/terminal/kitty/kitty_image_add.h"
#include "engine/terminal/kitty/kitty_media.h"
#include "engine/terminal/kitty/limited_allocator.h"
#include "engine/terminal/kitty/png_decode.h"
#include "engine/terminal/kitty/wuffs_memory.h"
#include "pkg/wuffs/wuffs.h"

namespace plinket::terminal {

namespace {

// Zero counts as not given, so a missing side never yields an expected size of 0 bytes.
bool within_caps(uint32_t value) { return value >= 1 && value <= kKittyMaxDimension; }

// Runs the stream to its end into `out`, doubling the room up to the cap.
Result<void> inflate_into(wuffs::ZlibDecoder* decoder, const Allocator& allocator, std::span<const uint8_t> src,
                          size_t capacity, ByteList& out) {
  // `capacity` must be at least 1, since doubling 0 would never make room. On failure `out` keeps
  // its buffer for the caller to free.
  if (Result<void> reserved = byte_list_reserve(out, allocator, capacity); !reserved) return reserved;
  size_t consumed = 0;
  while (true) {
    // Both counters carry over between rounds: input resumes after `consumed`, output after
    // `out.length`.
    wuffs::Status status = wuffs::zlib_decoder_transform(decoder, src.subspan(consumed), consumed,
                                                         {out.data + out.length, out.capacity - out.length}, out.length);
    if (status.is_ok()) break;
    if (status.repr == wuffs::kSuspensionShortWrite) {
      // Output already at the cap that still asks for room is refused instead of grown.
      if (out.capacity >= kKittyMaxImageData) return fail(Error::DecompressionFailed);
      size_t grown = std::min<size_t>(out.capacity * 2, kKittyMaxImageData);
      if (Result<void> reserved = byte_list_reserve(out, allocator, grown); !reserved) return reserved;
      continue;
    }
    log_warn("wuffs_zlib", "decode err={}", status.repr + 1);
    return fail(status.repr == wuffs::kErrorOutOfMemory ? Error::OutOfMemory : Error::DecompressionFailed);
  }
  // The stream must end where the data does.
  if (consumed != src.size()) return fail(Error::DecompressionFailed);
  return {};
}

Result<void> inflate(KittyLoadingImage& loading, const Allocator& allocator) {
  const KittyImage& image = loading.image;
  uint32_t pixel_bytes = kitty_format_pixel_bytes(static_cast<KittyFormat>(image.format));
  // This sizes only the first buffer: 2x1 rgba starts at 8 bytes. A longer stream still grows, and
  // check_length rejects the result later.
  std::optional<uint64_t> expected;
  if (pixel_bytes != 0 && within_caps(image.width) && within_caps(image.height)) {
    expected = uint64_t{image.width} * image.height * pixel_bytes;
  }
  uint64_t capacity = expected.value_or(uint64_t{loading.data.length} * 2);
  // The lower bound of 1 keeps the doubling in inflate_into working when the data is empty.
  capacity = std::clamp<uint64_t>(capacity, 1, kKittyMaxImageData);
  wuffs::ZlibDecoder* decoder = wuffs::zlib_decoder_create(wuffs_memory(allocator));
  if (decoder == nullptr) {
    log_warn("wuffs_zlib", "decode err={}", wuffs::kErrorOutOfMemory + 1);
    return fail(Error::OutOfMemory);
  }
  ByteList out;
  Result<void> inflated =
      inflate_into(decoder, allocator, byte_list_bytes(loading.data), static_cast<size_t>(capacity), out);
  // Destroyed before the result is looked at, so both outcomes release the decoder.
  wuffs::zlib_decoder_destroy(decoder);
  if (!inflated) {
    byte_list_free(out, allocator);
    return inflated;
  }
  // The compressed bytes go only now, as the decoder was reading from them until the end.
  byte_list_free(loading.data, allocator);
  loading.data = out;
  loading.image.compression = 0;
  return {};
}

Result<void> decode_png(KittyLoadingImage& loading, const Allocator& allocator) {
  LimitedAllocator limited{.parent = allocator, .limit = kKittyMaxImageData};
  // A side the image check below would refuse is refused from the header,
  // before the decoder sizes anything by it.
  Result<PngImage> png = png_decode_rgba(limited.allocator(), byte_list_bytes(loading.data), kKittyMaxDimension);
  if (!png) {
    if (png.error() == Error::DimensionsTooLarge) return fail(Error::DimensionsTooLarge);
    // Running into the limiter's own cap means the picture is too big, which is InvalidData; only
    // a refusal by the parent allocator stays OutOfMemory.
    bool memory = png.error() == Error::OutOfMemory && !limited.exceeded;
    return fail(memory ? Error::OutOfMemory : Error::InvalidData);
  }
  byte_list_free(loading.data, allocator);
  // Capacity equals length, so the final shrink is skipped for a PNG. These pixels are later freed
  // through `allocator`, not through the limiter.
  loading.data = ByteList{png->pixels.data(), png->pixels.size(), png->pixels.size()};
  loading.image.width = png->width;
  loading.image.height = png->height;
  // check_length now counts 4 bytes per pixel instead of looking up the PNG format.
  loading.image.format = static_cast<uint8_t>(KittyFormat::rgba);
  return {};
}

Result<void> check_length(KittyLoadingImage& loading) {
  const KittyImage& image = loading.image;
  if (image.width == 0 || image.height == 0) return fail(Error::DimensionsRequired);
  if (image.width > kKittyMaxDimension || image.height > kKittyMaxDimension) return fail(Error::DimensionsTooLarge);
  uint32_t pixel_bytes = kitty_format_pixel_bytes(static_cast<KittyFormat>(image.format));
  uint64_t expected = uint64_t{image.width} * image.height * pixel_bytes;
  uint64_t actual = loading.data.length;
  // A frame may bring too much data but not too little: 1x1 rgb with 4 bytes is cut to 3, with 2
  // bytes it fails. Any other image must match exactly.
  if (loading.frame) {
    if (actual < expected) {
      log_warn(kDefaultScope, "insufficient frame data image id={} expected_len={} actual_len={}", image.id,
               expected, actual);
      return fail(Error::InsufficientData);
    }
    loading.data.length = static_cast<size_t>(expected);
    return {};
  }
  if (actual != expected) {
    log_warn(kDefaultScope, "unexpected length image id={} width={} height={} bpp={} expected_len={} actual_len={}",
             image.id, image.width, image.height, pixel_bytes, expected, actual);
    return fail(Error::InvalidData);
  }
  return {};
}

}  // namespace

Result<KittyImage> kitty_gfx_decode_image(KittyLoadingImage& loading, const Allocator& allocator) {
  if (loading.image.compression != 0) {
    if (Result<void> inflated = inflate(loading, allocator); !inflated) return fail(inflated.error());
  }
  if (static_cast<KittyFormat>(loading.image.format) == KittyFormat::png) {
    if (Result<void> decoded = decode_png(loading, allocator); !decoded) return fail(decoded.error());
  }
  if (Result<void> checked = check_length(loading); !checked) return fail(checked.error());
  ByteList& data = loading.data;
  // The image keeps a length but no capacity, so the block must be exactly that long for a later
  // free to name its true size.
  if (data.capacity != data.length) {
    void* shrunk = allocator.realloc(data.data, data.capacity, 1, data.length);
    if (shrunk == nullptr) return fail(Error::OutOfMemory);
    data.data = static_cast<uint8_t*>(shrunk);
    data.capacity = data.length;
  }
  const KittyImage& header = loading.image;
  // Only these two flags pass from the transmission to the image, and compression stays at its
  // default because the pixels are plain by now.
  KittyImage image{.data = {data.data, data.length},
                   .id = header.id,
                   .number = header.number,
                   .width = header.width,
                   .height = header.height,
                   .flags = header.flags & (kKittyImageEvictEarly | kKittyImageImplicitId),
                   .format = header.format};
  // Ownership has moved to `image`; without this, freeing `loading` would free the pixels too.
  data = ByteList{};
  return image;
}

}  // namespace plinket::terminal
