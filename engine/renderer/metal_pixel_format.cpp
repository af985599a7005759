/*
 * Answers two questions about a pixel format with a switch each: its size, which must exist, and
 * its OpenGL counterpart, which may not.
 */
#include "engine/renderer/metal_pixel_format.h"

#include "engine/terminal/fatal.h"

namespace plinket::renderer {

uint32_t pixel_format_bytes_per_pixel(PixelFormat format) {
  switch (format) {
    case PixelFormat::invalid:
      // Must not return, or control would fall into the first table case.
      terminal::terminal_fatal("invalid pixel format");
#define PLINKET_PIXEL_FORMAT_CASE(name, number, bytes) \
  case PixelFormat::name:                              \
    return bytes;
      // One case per table row, so a format added to the table gets its size here without an edit.
      PLINKET_PIXEL_FORMATS(PLINKET_PIXEL_FORMAT_CASE)
#undef PLINKET_PIXEL_FORMAT_CASE
  }
  // Reached by numbers cast to the enum that no row has, such as 260.
  terminal::terminal_fatal(
      "pixel format size unknown (unlikely that this format was actually used, could be memory corruption)");
}

std::optional<orvane::metal::TextureFormat> pixel_format_texture_format(PixelFormat format) {
  using orvane::metal::TextureFormat;
  switch (format) {
    case PixelFormat::r8_unorm:
      return TextureFormat::r8;
    case PixelFormat::rgba8_unorm:
      return TextureFormat::rgba8;
    case PixelFormat::rgba8_unorm_srgb:
      return TextureFormat::rgba8_srgb;
    case PixelFormat::bgra8_unorm:
      return TextureFormat::bgra8;
    case PixelFormat::bgra8_unorm_srgb:
      return TextureFormat::bgra8_srgb;
    // Also takes formats that have a size, such as rgba16_float, and the invalid one.
    default:
      return std::nullopt;
  }
}

}  // namespace plinket::renderer
