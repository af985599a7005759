/*
 * Allocates the pixel buffer and addresses it by the linear index y * width + x, choosing 32-bit,
 * 16-bit, byte or sub-byte access by the format's bit width. The packed formats share one field
 * locator, which counts pixels from the lowest bits of a byte upwards. Init and set store words as
 * given, while put_pixel and paint_span convert to the surface's format first. The coordinate
 * calls drop a start outside the surface but do not shorten a run that is too long for its row.
 */
#include "engine/raster/raster_surface.h"

#include <cstring>

#include "engine/raster/raster_fatal.h"

namespace plinket::raster {
namespace {

// Init and deinit both take the size from here, so the amount freed matches the amount allocated;
// sub-byte formats count as one byte.
size_t element_size(PixelFormat format) {
  const uint32_t bits = pixel_format_bits(format);
  return bits >= 8 ? bits / 8 : 1;
}

uint32_t* words32(const RasterSurface& s) { return reinterpret_cast<uint32_t*>(s.buffer); }
uint16_t* words16(const RasterSurface& s) { return reinterpret_cast<uint16_t*>(s.buffer); }

// The byte holding packed pixel `index`, the field's shift and mask.
struct PackedField {
  size_t byte;
  uint32_t shift;
  uint8_t mask;
};

// For alpha2, index 5 starts at bit 10, which gives byte 1, shift 2 and mask 3.
PackedField packed_field(PixelFormat format, size_t index) {
  const uint32_t bits = pixel_format_bits(format);
  const size_t bit = index * bits;
  return {bit / 8, uint32_t(bit % 8), uint8_t((1u << bits) - 1)};
}

// A packed value repeated across a byte.
uint8_t replicate(PixelFormat format, uint32_t value) {
  // Multiplying by 17 (0x11) or 85 (0x55) copies the field into each place of the byte: 3 in
  // alpha4 gives 0x33, 2 in alpha2 gives 0xAA. The value must already fit its field, or the copies
  // run into each other.
  switch (format) {
    case PixelFormat::alpha4: return uint8_t(value * 17);
    case PixelFormat::alpha2: return uint8_t(value * 85);
    default: return (value & 1) != 0 ? 0xFF : 0x00;
  }
}

bool outside(const RasterSurface& s, int32_t x, int32_t y) {
  return x < 0 || y < 0 || x >= s.width || y >= s.height;
}

// Splits the run into leading fields, whole bytes for memset and trailing fields. For alpha4 with
// i = 1 and count = 10, first is 0 and end is 5: pixel 1 is set alone, bytes 1 to 4 are filled,
// and pixel 10 is set alone.
void paint_packed(RasterSurface& s, size_t i, size_t count, uint32_t a) {
  const uint32_t bits = pixel_format_bits(s.format);
  const size_t per_byte = 8 / bits;
  const size_t first = i * bits / 8;
  const size_t end = (i + count) * bits / 8;
  if (end < first) raster_fatal("invalid range for paint (start > end). this is a bug, please report it");
  // The run stops short of its first byte's end, or is empty. The leading loop below goes on to
  // the end of that byte, so an alpha2 run of pixels 1 and 2 would also overwrite pixel 3.
  if (first == end) {
    for (size_t k = 0; k < count; k++) packed_field_set(s.buffer, s.format, i + k, a);
    return;
  }
  size_t fill_from = first;
  if (i % per_byte != 0) {
    for (size_t k = i; k < (first + 1) * per_byte; k++) packed_field_set(s.buffer, s.format, k, a);
    fill_from = first + 1;
  }
  if (end > fill_from) std::memset(s.buffer + fill_from, replicate(s.format, a), end - fill_from);
  for (size_t k = end * per_byte; k < i + count; k++) packed_field_set(s.buffer, s.format, k, a);
}

}  // namespace

uint32_t packed_field_get(const uint8_t* bytes, PixelFormat format, size_t index) {
  const PackedField f = packed_field(format, index);
  return uint32_t(bytes[f.byte] >> f.shift) & f.mask;
}

void packed_field_set(uint8_t* bytes, PixelFormat format, size_t index, uint32_t value) {
  const PackedField f = packed_field(format, index);
  const uint8_t mask = uint8_t(f.mask << f.shift);
  // Masking after the shift keeps surplus high bits of the value out of the neighbouring fields.
  bytes[f.byte] = uint8_t((bytes[f.byte] & ~mask) | ((value << f.shift) & mask));
}

Result<RasterSurface> raster_surface_init(Allocator allocator, int32_t width, int32_t height,
                                          Pixel initial) {
  if (width < 1) return fail(Error::InvalidWidth);
  if (height < 1) return fail(Error::InvalidHeight);
  RasterSurface s;
  s.width = width;
  s.height = height;
  s.format = initial.format;
  const size_t pixels = size_t(width) * size_t(height);
  const uint32_t bits = pixel_format_bits(initial.format);
  // Bits are rounded up once for the whole surface, not per row: 5 × 3 alpha2 pixels take 30 bits,
  // hence 4 bytes.
  s.buffer_length = bits >= 8 ? pixels : (pixels * bits + 7) / 8;
  const size_t size = element_size(s.format);
  s.buffer = static_cast<uint8_t*>(allocator.alloc(s.buffer_length * size, size));
  if (s.buffer == nullptr) return fail(Error::OutOfMemory);
  switch (s.format) {
    case PixelFormat::argb:
    case PixelFormat::xrgb:
    case PixelFormat::xbgr:
    case PixelFormat::abgr:
      for (size_t k = 0; k < pixels; k++) words32(s)[k] = initial.value;
      break;
    case PixelFormat::bgr565:
      for (size_t k = 0; k < pixels; k++) words16(s)[k] = uint16_t(initial.value);
      break;
    case PixelFormat::alpha8: std::memset(s.buffer, uint8_t(initial.value), pixels); break;
    default:
      // The mask brings the value into the range replicate needs; unused bits after the last pixel
      // get the pattern too.
      std::memset(s.buffer, replicate(s.format, initial.value & ((1u << bits) - 1)), s.buffer_length);
  }
  return s;
}

void raster_surface_deinit(RasterSurface& surface, Allocator allocator) {
  // The zero length set below is what turns a second call into a no-op. The format must still be
  // the one from init, since it decides the size handed back.
  if (surface.buffer_length != 0) {
    const size_t size = element_size(surface.format);
    allocator.free(surface.buffer, surface.buffer_length * size, size);
  }
  surface.buffer = nullptr;
  surface.buffer_length = 0;
}

uint32_t raster_surface_get(const RasterSurface& s, size_t index) {
  switch (pixel_format_bits(s.format)) {
    case 32: return words32(s)[index];
    case 16: return words16(s)[index];
    case 8: return s.buffer[index];
    default: return packed_field_get(s.buffer, s.format, index);
  }
}

void raster_surface_set(RasterSurface& s, size_t index, uint32_t word) {
  switch (pixel_format_bits(s.format)) {
    case 32: words32(s)[index] = word; break;
    case 16: words16(s)[index] = uint16_t(word); break;
    case 8: s.buffer[index] = uint8_t(word); break;
    default: packed_field_set(s.buffer, s.format, index, word);
  }
}

void raster_surface_put_pixel(SpriteCanvas& canvas, int32_t x, int32_t y, uint8_t alpha) {
  RasterSurface& s = canvas.surface;
  // The sum is taken unsigned, where wrapping is defined: x = -5 with padding 5 gives 0, while x =
  // -6 gives -1 and is dropped.
  const int32_t px = int32_t(uint32_t(x) + canvas.padding_x);
  const int32_t py = int32_t(uint32_t(y) + canvas.padding_y);
  if (outside(s, px, py)) return;
  const size_t i = size_t(py) * size_t(s.width) + size_t(px);
  raster_surface_set(s, i, pixel_to_format({alpha, PixelFormat::alpha8}, s.format));
}

void raster_surface_paint_span(RasterSurface& s, int32_t x, int32_t y, size_t count, Pixel pixel) {
  if (outside(s, x, y)) return;
  const size_t i = size_t(y) * size_t(s.width) + size_t(x);
  const uint32_t word = pixel_to_format(pixel, s.format);
  switch (pixel_format_bits(s.format)) {
    case 32:
      for (size_t k = 0; k < count; k++) words32(s)[i + k] = word;
      break;
    case 16:
      for (size_t k = 0; k < count; k++) words16(s)[i + k] = uint16_t(word);
      break;
    case 8: std::memset(s.buffer + i, uint8_t(word), count); break;
    default: paint_packed(s, i, count, word);
  }
}

PixelSpan raster_surface_span(RasterSurface& s, int32_t x, int32_t y, size_t count) {
  PixelSpan span;
  span.format = s.format;
  if (outside(s, x, y)) return span;
  const size_t i = size_t(y) * size_t(s.width) + size_t(x);
  const uint32_t bits = pixel_format_bits(s.format);
  span.count = count;
  if (bits >= 8) {
    span.data = s.buffer + i * (bits / 8);
    return span;
  }
  span.data = s.buffer + i * bits / 8;
  span.first_index = uint32_t(i % (8 / bits));
  // Counts bytes from the start of the first pixel's byte: five alpha2 pixels from index 3 need (5
  // + 3) * 2 = 16 bits, so 2 bytes.
  span.byte_count = ((count + span.first_index) * bits + 7) / 8;
  return span;
}

}  // namespace plinket::raster
