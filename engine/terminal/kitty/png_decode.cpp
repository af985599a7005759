/*
 * Decodes a PNG through Wuffs: the decoder is created in the caller's allocator, reads the header,
 * has its size tested, and only then gets pixel and work buffers from wuffs_decode_pixels. A Wuffs
 * status becomes a logged Error in check.
 */
#include "engine/terminal/kitty/png_decode.h"

#include "engine/base/log.h"
#include "engine/terminal/kitty/wuffs_memory.h"
#include "pkg/wuffs/wuffs.h"

namespace plinket::terminal {

namespace {

constexpr std::string_view kScope = "wuffs_png";

Result<void> check(wuffs::Status status) {
  if (status.is_ok()) return {};
  // The first character of a Wuffs status text marks its kind, so the log starts after it.
  log_warn(kScope, "decode err={}", status.repr + 1);
  if (status.repr == wuffs::kErrorOutOfMemory) return fail(Error::OutOfMemory);
  return fail(Error::WuffsError);
}

Result<PngImage> decode(const Allocator& allocator, wuffs::PngDecoder* decoder, std::span<const uint8_t> bytes,
                        uint32_t max_side) {
  wuffs::ImageConfig config;
  if (Result<void> ok = check(wuffs::png_decoder_decode_image_config(decoder, bytes, config)); !ok) {
    return fail(ok.error());
  }
  // Widened before multiplying: 65536 x 65536 would be 0 in 32 bits.
  uint64_t count = uint64_t{config.width} * config.height;
  if (count > UINT64_MAX / 4) return fail(Error::Overflow);
  if (count > kPngMaxPixels) {
    log_warn(kScope, "image size {} is larger than the maximum allowed ({})", count * 4, kPngMaxPixels * 4);
    return fail(Error::Overflow);
  }
  if (Result<void> ok = check(wuffs::png_decoder_check_frame(decoder)); !ok) return fail(ok.error());
  // Tested after the frame check, so a file that fails both reports WuffsError.
  if (config.width > max_side || config.height > max_side) return fail(Error::DimensionsTooLarge);
  return wuffs_decode_pixels(allocator, config, wuffs::png_decoder_workbuf_len(decoder),
                             [&](std::span<uint8_t> pixels, std::span<uint8_t> work) {
                               return check(wuffs::png_decoder_decode_frame(decoder, pixels, work));
                             });
}

}  // namespace

Result<PngImage> png_decode_rgba(const Allocator& allocator, std::span<const uint8_t> bytes, uint32_t max_side) {
  wuffs::PngDecoder* decoder = wuffs::png_decoder_create(wuffs_memory(allocator));
  if (decoder == nullptr) return fail(Error::OutOfMemory);
  // The early returns are inside decode, so each of them still reaches the destroy below.
  Result<PngImage> image = decode(allocator, decoder, bytes, max_side);
  wuffs::png_decoder_destroy(decoder);
  return image;
}

}  // namespace plinket::terminal
