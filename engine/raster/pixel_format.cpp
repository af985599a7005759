/*
 * Converts single pixels between 32-bit colour, 16-bit colour and alpha-only formats. A pixel
 * already in the target format is returned without unpacking. Colour targets otherwise unpack the
 * source to four 8-bit channels and pack those again, while alpha targets go through the 8-bit
 * alpha or scale directly between the narrow widths. Channel values are moved as they are, with no
 * multiplying or dividing by alpha. Formats without alpha count as opaque, and alpha-only formats
 * count as black.
 */
#include "engine/raster/pixel_format.h"

namespace plinket::raster {
namespace {

struct Rgba8 {
  uint8_t r, g, b, a;
};

uint8_t byte_at(uint32_t v, int shift) { return uint8_t(v >> shift); }

// The source's channels, alpha 255 for the opaque formats; colour 0 for the
// alpha formats.
Rgba8 channels(Pixel p) {
  const uint32_t v = p.value;
  switch (p.format) {
    case PixelFormat::argb: return {byte_at(v, 16), byte_at(v, 8), byte_at(v, 0), byte_at(v, 24)};
    case PixelFormat::xrgb: return {byte_at(v, 16), byte_at(v, 8), byte_at(v, 0), 255};
    case PixelFormat::xbgr: return {byte_at(v, 0), byte_at(v, 8), byte_at(v, 16), 255};
    case PixelFormat::abgr: return {byte_at(v, 0), byte_at(v, 8), byte_at(v, 16), byte_at(v, 24)};
    case PixelFormat::bgr565: {
      const Rgb8 c = bgr565_expand(uint16_t(v));
      return {c.r, c.g, c.b, 255};
    }
    case PixelFormat::alpha8:
    case PixelFormat::alpha4:
    case PixelFormat::alpha2:
    // The alpha conversion does the widening, so 4-, 2- and 1-bit values arrive here already as
    // 0..255.
    case PixelFormat::alpha1: return {0, 0, 0, pixel_to_format_alpha8(p)};
  }
  return {0, 0, 0, 0};
}

// Relies on the alpha formats being the last enumerators, starting with `alpha8`. A colour format
// added after them would be taken for alpha.
bool is_alpha_only(PixelFormat f) { return f >= PixelFormat::alpha8; }

// Both helpers leave the top byte 0, so callers can put the alpha there with an OR.
uint32_t place_rgb(Rgba8 c) { return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; }
uint32_t place_bgr(Rgba8 c) { return uint32_t(c.b) << 16 | uint32_t(c.g) << 8 | c.r; }

}  // namespace

uint32_t pixel_format_bits(PixelFormat format) {
  switch (format) {
    case PixelFormat::argb:
    case PixelFormat::xrgb:
    case PixelFormat::xbgr:
    case PixelFormat::abgr: return 32;
    case PixelFormat::bgr565: return 16;
    case PixelFormat::alpha8: return 8;
    case PixelFormat::alpha4: return 4;
    case PixelFormat::alpha2: return 2;
    case PixelFormat::alpha1: return 1;
  }
  return 32;
}

// Relies on enumerator order as well: the formats narrower than a byte must come last.
bool pixel_format_is_packed(PixelFormat format) { return format >= PixelFormat::alpha4; }

uint8_t pixel_format_channel_bits(PixelFormat format) {
  switch (format) {
    case PixelFormat::alpha4: return 4;
    case PixelFormat::alpha2: return 2;
    case PixelFormat::alpha1: return 1;
    default: return 8;
  }
}

Rgb8 bgr565_expand(uint16_t value) {
  // Red is in the low five bits, green in the middle six and blue in the top five.
  const uint32_t r = value & 0x1F, g = (value >> 5) & 0x3F, b = value >> 11;
  // Repeating the high bits in the freed low bits stretches the range to its ends: 31 becomes 255,
  // 16 becomes 132 and 0 stays 0.
  return {uint8_t(r << 3 | r >> 2), uint8_t(g << 2 | g >> 4), uint8_t(b << 3 | b >> 2)};
}

uint32_t pixel_to_format_argb(Pixel p) {
  if (p.format == PixelFormat::argb) return p.value;
  const Rgba8 c = channels(p);
  return uint32_t(c.a) << 24 | place_rgb(c);
}

uint32_t pixel_to_format_xrgb(Pixel p) {
  // The unused top byte passes through here unchanged, whereas a converted pixel gets 0 in it.
  if (p.format == PixelFormat::xrgb) return p.value;
  if (is_alpha_only(p.format)) return 0;
  return place_rgb(channels(p));
}

uint32_t pixel_to_format_xbgr(Pixel p) {
  if (p.format == PixelFormat::xbgr) return p.value;
  if (is_alpha_only(p.format)) return 0;
  return place_bgr(channels(p));
}

uint32_t pixel_to_format_abgr(Pixel p) {
  if (p.format == PixelFormat::abgr) return p.value;
  // Alpha-only sources give black with their widened alpha, unlike `xbgr`, where they turn to 0.
  const Rgba8 c = channels(p);
  return uint32_t(c.a) << 24 | place_bgr(c);
}

uint16_t pixel_to_format_bgr565(Pixel p) {
  if (p.format == PixelFormat::bgr565) return uint16_t(p.value);
  if (is_alpha_only(p.format)) return 0;
  const Rgba8 c = channels(p);
  // Truncates rather than rounds. This is exact for channels that came from `bgr565_expand`, whose
  // high bits are the original value.
  return uint16_t((c.b >> 3) << 11 | (c.g >> 2) << 5 | c.r >> 3);
}

uint8_t pixel_to_format_alpha8(Pixel p) {
  const uint32_t v = p.value;
  switch (p.format) {
    case PixelFormat::argb:
    case PixelFormat::abgr: return byte_at(v, 24);
    case PixelFormat::xrgb:
    case PixelFormat::xbgr:
    case PixelFormat::bgr565: return 255;
    case PixelFormat::alpha8: return uint8_t(v);
    // Multiplying by 17 repeats the four bits, so 15 gives 255; for two bits, 85 does the same and
    // 3 gives 255. The masks discard bits above the pixel's own.
    case PixelFormat::alpha4: return uint8_t((v & 15) * 17);
    case PixelFormat::alpha2: return uint8_t((v & 3) * 85);
    case PixelFormat::alpha1: return (v & 1) != 0 ? 255 : 0;
  }
  return 0;
}

uint8_t pixel_to_format_alpha4(Pixel p) {
  switch (p.format) {
    case PixelFormat::alpha4: return uint8_t(p.value & 15);
    // Widening from two bits repeats them: 2 (binary 10) becomes 10 (binary 1010).
    case PixelFormat::alpha2: return uint8_t((p.value & 3) * 5);
    case PixelFormat::alpha1: return (p.value & 1) != 0 ? 15 : 0;
    // Keeps the high bits, so 0x8F becomes 8; the 2-bit and 1-bit versions narrow in the same way.
    default: return uint8_t(pixel_to_format_alpha8(p) >> 4);
  }
}

uint8_t pixel_to_format_alpha2(Pixel p) {
  switch (p.format) {
    case PixelFormat::alpha4: return uint8_t((p.value & 15) >> 2);
    case PixelFormat::alpha2: return uint8_t(p.value & 3);
    case PixelFormat::alpha1: return (p.value & 1) != 0 ? 3 : 0;
    default: return uint8_t(pixel_to_format_alpha8(p) >> 6);
  }
}

uint8_t pixel_to_format_alpha1(Pixel p) {
  switch (p.format) {
    case PixelFormat::alpha4: return uint8_t((p.value >> 3) & 1);
    case PixelFormat::alpha2: return uint8_t((p.value >> 1) & 1);
    case PixelFormat::alpha1: return uint8_t(p.value & 1);
    // The top bit decides, so alpha 128 and above gives 1 and 127 gives 0. The narrow formats
    // split at the same middle: 8 of 15, or 2 of 3.
    default: return uint8_t(pixel_to_format_alpha8(p) >> 7);
  }
}

// Results narrower than 32 bits are returned in the low bits with zeros above.
uint32_t pixel_to_format(Pixel pixel, PixelFormat format) {
  switch (format) {
    case PixelFormat::argb: return pixel_to_format_argb(pixel);
    case PixelFormat::xrgb: return pixel_to_format_xrgb(pixel);
    case PixelFormat::xbgr: return pixel_to_format_xbgr(pixel);
    case PixelFormat::abgr: return pixel_to_format_abgr(pixel);
    case PixelFormat::bgr565: return pixel_to_format_bgr565(pixel);
    case PixelFormat::alpha8: return pixel_to_format_alpha8(pixel);
    case PixelFormat::alpha4: return pixel_to_format_alpha4(pixel);
    case PixelFormat::alpha2: return pixel_to_format_alpha2(pixel);
    case PixelFormat::alpha1: return pixel_to_format_alpha1(pixel);
  }
  return 0;
}

bool pixel_is_opaque(Pixel pixel) {
  switch (pixel.format) {
    case PixelFormat::xrgb:
    case PixelFormat::xbgr:
    case PixelFormat::bgr565: return true;
    // Narrow formats are compared with their own maximum, and higher bits of the value are
    // ignored. Only the formats with 8-bit alpha reach the default.
    case PixelFormat::alpha4: return (pixel.value & 15) == 15;
    case PixelFormat::alpha2: return (pixel.value & 3) == 3;
    case PixelFormat::alpha1: return (pixel.value & 1) == 1;
    default: return pixel_to_format_alpha8(pixel) == 255;
  }
}

}  // namespace plinket::raster
