#include "engine/renderer/jpeg_decode.h"

#include "engine/base/log.h"
#include "engine/terminal/kitty/wuffs_memory.h"
#include "pkg/wuffs/wuffs.h"

namespace plinket::renderer {

namespace {

constexpr std::string_view kScope = "wuffs_jpeg";

Result<DecodedImage> decode(const Allocator& allocator, wuffs::JpegDecoder* decoder,
                            std::span<const uint8_t> bytes) {
  wuffs::ImageConfig config;
  if (auto ok = log_jpeg_decode_error(wuffs::jpeg_decoder_decode_image_config(decoder, bytes, config).repr); !ok) {
    return fail(ok.error());
  }
  uint64_t count = uint64_t{config.width} * config.height;
  if (count > UINT64_MAX / 4) return fail(Error::Overflow);
  if (count * 4 > kJpegMaxBytes) {
    log_warn(kScope, "image size {} is larger than the maximum allowed ({})", count * 4, kJpegMaxBytes);
    return fail(Error::Overflow);
  }
  if (auto ok = log_jpeg_decode_error(wuffs::jpeg_decoder_check_frame(decoder).repr); !ok)
    return fail(ok.error());
  return terminal::wuffs_decode_pixels(
      allocator, config, wuffs::jpeg_decoder_workbuf_len(decoder),
      [&](std::span<uint8_t> pixels, std::span<uint8_t> work) {
        return log_jpeg_decode_error(wuffs::jpeg_decoder_decode_frame(decoder, pixels, work).repr);
      });
}

}  // namespace

Result<void> log_jpeg_decode_error(const char* status) {
  if (status == nullptr) return {};
  log_warn(kScope, "decode err={}", status[0] == '#' ? status + 1 : status);
  return fail(Error::WuffsError);
}

Result<DecodedImage> jpeg_decode_rgba(const Allocator& allocator, std::span<const uint8_t> bytes) {
  wuffs::JpegDecoder* decoder = wuffs::jpeg_decoder_create(terminal::wuffs_memory(allocator));
  if (decoder == nullptr) return fail(Error::OutOfMemory);
  Result<DecodedImage> image = decode(allocator, decoder, bytes);
  wuffs::jpeg_decoder_destroy(decoder);
  return image;
}

}  // namespace plinket::renderer
