// Test helpers: PNG files made with libpng's own writer, PNG headers made
// with zlib, JPEG files made with libjpeg's, and JPEG files that claim
// another size.
#pragma once

#include <png.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace wuffs {

// `format` is a PNG_FORMAT_* of libpng's simplified writer.
inline std::vector<uint8_t> png_encode(uint32_t width, uint32_t height, uint32_t format,
                                       std::span<const uint8_t> pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = format;
  png_alloc_size_t length = 0;
  EXPECT_TRUE(png_image_write_get_memory_size(image, length, 0, pixels.data(), 0, nullptr));
  std::vector<uint8_t> out(length);
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &length, 0, pixels.data(), 0, nullptr));
  out.resize(length);
  return out;
}

inline void png_put_chunk(std::vector<uint8_t>& out, std::string_view type, std::span<const uint8_t> data) {
  auto put32 = [&](uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
  };
  put32(static_cast<uint32_t>(data.size()));
  size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  put32(static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// A valid header for an image of any size and sample layout (8-bit RGBA
// unless asked), with a token IDAT of 64 zero bytes compressed: enough for
// a decoder to size its buffers before it meets the pixel data. It is 69
// bytes long.
inline std::vector<uint8_t> png_header_only(uint32_t width, uint32_t height, uint8_t bit_depth = 8,
                                            uint8_t color_type = 6) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  uint8_t ihdr[13] = {uint8_t(width >> 24),  uint8_t(width >> 16),  uint8_t(width >> 8),  uint8_t(width),
                      uint8_t(height >> 24), uint8_t(height >> 16), uint8_t(height >> 8), uint8_t(height),
                      bit_depth,             color_type,            0,                    0,
                      0};
  png_put_chunk(out, "IHDR", ihdr);
  std::vector<uint8_t> zeros(64, 0);
  uLongf length = compressBound(static_cast<uLong>(zeros.size()));
  std::vector<uint8_t> stream(length);
  EXPECT_EQ(compress(stream.data(), &length, zeros.data(), static_cast<uLong>(zeros.size())), Z_OK);
  stream.resize(length);
  png_put_chunk(out, "IDAT", stream);
  png_put_chunk(out, "IEND", {});
  return out;
}

struct JpegOptions {
  bool progressive = false;
  bool arithmetic = false;
};

// An RGB image of one colour: the most a JPEG compresses.
inline std::vector<uint8_t> jpeg_encode(uint32_t width, uint32_t height, JpegOptions options = {}) {
  jpeg_compress_struct jpeg{};
  jpeg_error_mgr errors{};
  jpeg.err = jpeg_std_error(&errors);
  jpeg_create_compress(&jpeg);
  unsigned char* out = nullptr;
  unsigned long length = 0;
  jpeg_mem_dest(&jpeg, &out, &length);
  jpeg.image_width = width;
  jpeg.image_height = height;
  jpeg.input_components = 3;
  jpeg.in_color_space = JCS_RGB;
  jpeg_set_defaults(&jpeg);
  if (options.progressive) jpeg_simple_progression(&jpeg);
  jpeg.arith_code = options.arithmetic ? TRUE : FALSE;
  jpeg_start_compress(&jpeg, TRUE);
  std::vector<uint8_t> row(size_t{width} * 3, 200);
  while (jpeg.next_scanline < height) {
    JSAMPROW pointer = row.data();
    jpeg_write_scanlines(&jpeg, &pointer, 1);
  }
  jpeg_finish_compress(&jpeg);
  std::vector<uint8_t> bytes(out, out + length);
  jpeg_destroy_compress(&jpeg);
  std::free(out);
  return bytes;
}

// Makes the frame header of a JPEG file in `bytes` (a byte string or
// vector) claim the size, 16 bits a side.
template <typename Bytes>
void jpeg_claim_size(Bytes& bytes, uint16_t width, uint16_t height) {
  for (size_t i = 0; i + 8 < bytes.size(); ++i) {
    if (uint8_t(bytes[i]) == 0xFF && (uint8_t(bytes[i + 1]) == 0xC0 || uint8_t(bytes[i + 1]) == 0xC2)) {
      bytes[i + 5] = static_cast<typename Bytes::value_type>(height >> 8);
      bytes[i + 6] = static_cast<typename Bytes::value_type>(height & 0xFF);
      bytes[i + 7] = static_cast<typename Bytes::value_type>(width >> 8);
      bytes[i + 8] = static_cast<typename Bytes::value_type>(width & 0xFF);
      return;
    }
  }
}

}  // namespace wuffs
