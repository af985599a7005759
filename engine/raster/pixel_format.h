// The nine pixel formats a raster surface stores, the tagged `Pixel` that
// carries one pixel of any of them, and the conversions between them.
// Widening replicates bits, narrowing truncates; nothing premultiplies.
#pragma once

#include <cstdint>

namespace plinket::raster {

// A name lists the channels from the most significant bits of the stored
// word; 32-bit and 16-bit words are little-endian in memory.
enum class PixelFormat : uint8_t {
  argb = 0,
  xrgb = 1,
  xbgr = 2,
  abgr = 3,
  bgr565 = 4,
  alpha8 = 5,
  alpha4 = 6,
  alpha2 = 7,
  alpha1 = 8,
};

// The stored word of `format` in the low bits of `value`.
struct Pixel {
  uint32_t value = 0;
  PixelFormat format = PixelFormat::argb;
};

uint32_t pixel_format_bits(PixelFormat format);
// `alpha4`, `alpha2` and `alpha1`: several pixels share a byte.
bool pixel_format_is_packed(PixelFormat format);
// The channel depth a target is dithered for.
uint8_t pixel_format_channel_bits(PixelFormat format);

uint32_t pixel_to_format_argb(Pixel pixel);
uint32_t pixel_to_format_xrgb(Pixel pixel);
uint32_t pixel_to_format_xbgr(Pixel pixel);
uint32_t pixel_to_format_abgr(Pixel pixel);
uint16_t pixel_to_format_bgr565(Pixel pixel);
uint8_t pixel_to_format_alpha8(Pixel pixel);
uint8_t pixel_to_format_alpha4(Pixel pixel);
uint8_t pixel_to_format_alpha2(Pixel pixel);
uint8_t pixel_to_format_alpha1(Pixel pixel);

// The pixel as the stored word of `format`, whichever conversion that is.
uint32_t pixel_to_format(Pixel pixel, PixelFormat format);

// Whether the pixel's alpha is full in its own format.
bool pixel_is_opaque(Pixel pixel);

// A 5-6-5 word widened to 8-bit red, green and blue by bit replication.
struct Rgb8 {
  uint8_t r, g, b;
};
Rgb8 bgr565_expand(uint16_t value);

}  // namespace plinket::raster
