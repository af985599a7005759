// Pixel formats of the renderer's GPU objects, numbered as Metal numbers
// them, with their sizes; the colour format that the alpha-blending mode
// picks; and the OpenGL layer's format for each one the renderer uses.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/metal/texture.h"

namespace plinket::renderer {

// name, number, bytes per pixel
#define PLINKET_PIXEL_FORMATS(X)    \
  X(a8_unorm, 1, 1)                 \
  X(r8_unorm, 10, 1)                \
  X(r8_unorm_srgb, 11, 1)           \
  X(r8_snorm, 12, 1)                \
  X(r8_uint, 13, 1)                 \
  X(r8_sint, 14, 1)                 \
  X(r16_unorm, 20, 2)               \
  X(r16_snorm, 22, 2)               \
  X(r16_uint, 23, 2)                \
  X(r16_sint, 24, 2)                \
  X(r16_float, 25, 2)               \
  X(rg8_unorm, 30, 2)               \
  X(rg8_unorm_srgb, 31, 2)          \
  X(rg8_snorm, 32, 2)               \
  X(rg8_uint, 33, 2)                \
  X(rg8_sint, 34, 2)                \
  X(b5g6r5_unorm, 40, 2)            \
  X(a1bgr5_unorm, 41, 2)            \
  X(abgr4_unorm, 42, 2)             \
  X(bgr5a1_unorm, 43, 2)            \
  X(r32_uint, 53, 4)                \
  X(r32_sint, 54, 4)                \
  X(r32_float, 55, 4)               \
  X(rg16_unorm, 60, 4)              \
  X(rg16_snorm, 62, 4)              \
  X(rg16_uint, 63, 4)               \
  X(rg16_sint, 64, 4)               \
  X(rg16_float, 65, 4)              \
  X(rgba8_unorm, 70, 4)             \
  X(rgba8_unorm_srgb, 71, 4)        \
  X(rgba8_snorm, 72, 4)             \
  X(rgba8_uint, 73, 4)              \
  X(rgba8_sint, 74, 4)              \
  X(bgra8_unorm, 80, 4)             \
  X(bgra8_unorm_srgb, 81, 4)        \
  X(rgb10a2_unorm, 90, 4)           \
  X(rgb10a2_uint, 91, 4)            \
  X(rg11b10_float, 92, 4)           \
  X(rgb9e5_float, 93, 4)            \
  X(bgr10a2_unorm, 94, 4)           \
  X(rg32_uint, 103, 8)              \
  X(rg32_sint, 104, 8)              \
  X(rg32_float, 105, 8)             \
  X(rgba16_unorm, 110, 8)           \
  X(rgba16_snorm, 112, 8)           \
  X(rgba16_uint, 113, 8)            \
  X(rgba16_sint, 114, 8)            \
  X(rgba16_float, 115, 8)           \
  X(rgba32_uint, 123, 16)           \
  X(rgba32_sint, 124, 16)           \
  X(rgba32_float, 125, 16)          \
  X(depth16_unorm, 250, 2)          \
  X(depth32_float, 252, 4)          \
  X(stencil8, 253, 1)               \
  X(depth24_unorm_stencil8, 255, 4) \
  X(bgra10_xr, 552, 8)              \
  X(bgra10_xr_srgb, 553, 8)         \
  X(bgr10_xr, 554, 4)               \
  X(bgr10_xr_srgb, 555, 4)

enum class PixelFormat : uint16_t {
  invalid = 0,
#define PLINKET_PIXEL_FORMAT_ENUM(name, number, bytes) name = number,
  PLINKET_PIXEL_FORMATS(PLINKET_PIXEL_FORMAT_ENUM)
#undef PLINKET_PIXEL_FORMAT_ENUM
};

// Stops the program for the invalid format and for any number outside the
// table: both mean the renderer's own state is broken.
uint32_t pixel_format_bytes_per_pixel(PixelFormat format);

// The renderer's `alpha-blending` mode, two bits.
enum class BlendingMode : uint8_t { native = 0, linear = 1, linear_corrected = 2 };

// Every render target, custom-shader texture and pipeline attachment.
constexpr PixelFormat blending_color_pixel_format(BlendingMode mode) {
  return mode == BlendingMode::native ? PixelFormat::bgra8_unorm : PixelFormat::bgra8_unorm_srgb;
}

// The OpenGL layer's format; none for formats the renderer never asks for.
std::optional<orvane::metal::TextureFormat> pixel_format_texture_format(PixelFormat format);

}  // namespace plinket::renderer
