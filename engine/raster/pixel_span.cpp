/*
 * Unpacks runs of pixels into four channel arrays and packs them back, choosing the path by the
 * span's format. The 32-bit formats go through a 16-pixel staging buffer and a table of byte
 * positions, so their lane loops have a fixed length; the others are handled pixel by pixel.
 * Alpha-only formats leave colour at 0 on load and drop it on store. The caller keeps count at 16
 * or below and offset + count inside the span, as nothing here checks either.
 */
#include "engine/raster/pixel_span.h"

#include <cstring>

namespace plinket::raster {
namespace {

// The byte of each channel (red, green, blue, alpha) within a 32-bit pixel
// in memory.
struct ByteOrder {
  // Entry 3 is 3 in all four orders, and the load and store loops use that position directly.
  int byte[4];
  bool opaque;
};

ByteOrder byte_order(PixelFormat format) {
  switch (format) {
    case PixelFormat::argb: return {{2, 1, 0, 3}, false};
    case PixelFormat::xrgb: return {{2, 1, 0, 3}, true};
    case PixelFormat::xbgr: return {{0, 1, 2, 3}, true};
    default: return {{0, 1, 2, 3}, false};
  }
}

// Relies on the four 32-bit formats having the lowest enumerator values, with abgr the last of
// them.
bool is_32bit(PixelFormat f) { return f <= PixelFormat::abgr; }

void load_32(const PixelSpan& span, size_t offset, size_t count, IntBlock& out) {
  // Zeroed so that lanes past count read 0. The copy is limited to count pixels, which keeps a
  // short last batch from reading beyond the span.
  alignas(16) uint8_t staging[kLanes * 4] = {};
  std::memcpy(staging, span.data + offset * 4, count * 4);
  const ByteOrder order = byte_order(span.format);
  for (int ch = 0; ch < 3; ch++) {
    for (int i = 0; i < kLanes; i++) out.c[ch][i] = staging[i * 4 + order.byte[ch]];
  }
  // An opaque format ignores the stored fourth byte and fills lanes past count with 255 as well.
  for (int i = 0; i < kLanes; i++) out.c[3][i] = order.opaque ? 255 : staging[i * 4 + 3];
}

void store_32(const PixelSpan& span, size_t offset, size_t count, const IntBlock& block) {
  // Needs no clearing, since the loop writes all four bytes of all 16 pixels before the copy takes
  // the first count of them.
  alignas(16) uint8_t staging[kLanes * 4];
  const ByteOrder order = byte_order(span.format);
  for (int i = 0; i < kLanes; i++) {
    for (int ch = 0; ch < 3; ch++) staging[i * 4 + order.byte[ch]] = uint8_t(block.c[ch][i]);
    staging[i * 4 + 3] = order.opaque ? 0 : uint8_t(block.c[3][i]);
  }
  std::memcpy(span.data + offset * 4, staging, count * 4);
}

// Copying the bytes avoids a 16-bit access through a pointer that may not be aligned.
uint16_t read_16(const PixelSpan& span, size_t index) {
  uint16_t v;
  std::memcpy(&v, span.data + index * 2, 2);
  return v;
}

}  // namespace

IntBlock pixel_span_load(const PixelSpan& span, size_t offset, size_t count) {
  IntBlock out;
  const PixelFormat f = span.format;
  if (is_32bit(f)) {
    load_32(span, offset, count, out);
    return out;
  }
  for (size_t i = 0; i < count; i++) {
    const size_t k = offset + i;
    if (f == PixelFormat::bgr565) {
      const Rgb8 c = bgr565_expand(read_16(span, k));
      out.c[0][i] = c.r;
      out.c[1][i] = c.g;
      out.c[2][i] = c.b;
      out.c[3][i] = 255;
    } else if (f == PixelFormat::alpha8) {
      out.c[3][i] = span.data[k];
    } else {
      // Packed pixels are addressed by index from the span's data, so first_index is added here
      // and in the store; the formats with whole bytes per pixel use the offset alone.
      out.c[3][i] = pixel_to_format_alpha8({packed_field_get(span.data, f, span.first_index + k), f});
    }
  }
  return out;
}

IntBlock pixel_span_load_full(const PixelSpan& span, size_t offset) { return pixel_span_load(span, offset, kLanes); }

void pixel_span_store(const PixelSpan& span, size_t offset, size_t count, const IntBlock& block) {
  const PixelFormat f = span.format;
  if (is_32bit(f)) {
    store_32(span, offset, count, block);
    return;
  }
  for (size_t i = 0; i < count; i++) {
    const size_t k = offset + i;
    if (f == PixelFormat::bgr565) {
      // Truncates to 5, 6 and 5 bits with blue on top: red 0xFF, green 0 and blue 0x08 give 0x0800
      // | 0x001F, or 0x081F.
      const uint16_t v = uint16_t((block.c[2][i] & 0xF8) << 8 | (block.c[1][i] & 0xFC) << 3 | (block.c[0][i] & 0xFF) >> 3);
      std::memcpy(span.data + k * 2, &v, 2);
    } else if (f == PixelFormat::alpha8) {
      span.data[k] = uint8_t(block.c[3][i]);
    } else {
      const Pixel alpha{uint8_t(block.c[3][i]), PixelFormat::alpha8};
      const uint32_t value = f == PixelFormat::alpha4   ? pixel_to_format_alpha4(alpha)
                             : f == PixelFormat::alpha2 ? pixel_to_format_alpha2(alpha)
                                                        : pixel_to_format_alpha1(alpha);
      packed_field_set(span.data, f, span.first_index + k, value);
    }
  }
}

void pixel_span_store_full(const PixelSpan& span, size_t offset, const IntBlock& block) {
  pixel_span_store(span, offset, kLanes, block);
}

}  // namespace plinket::raster
