// A JPEG file in memory as 8-bit RGBA (not premultiplied), for the
// renderer's background image.
#pragma once

#include <cstdint>
#include <span>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/terminal/kitty/png_decode.h"

namespace plinket::renderer {

inline constexpr uint64_t kJpegMaxBytes = uint64_t{1} << 32;

// The same record as a decoded PNG: owned pixels, width x height x 4 bytes.
using DecodedImage = terminal::PngImage;

// OutOfMemory, Overflow (more than 4 GiB of pixels, logged) or WuffsError
// (logged; also for a file too short to hold the image its header
// describes). The size is checked on the header, before anything is
// allocated for the image.
Result<DecodedImage> jpeg_decode_rgba(const Allocator& allocator, std::span<const uint8_t> bytes);

// A decoder status: none is success, otherwise "decode err=" and the
// status's message are logged and the result is WuffsError.
Result<void> log_jpeg_decode_error(const char* status);

}  // namespace plinket::renderer
