/*
 * Runs the PNG, JPEG, zlib and swizzler calls on small inputs built in memory and compares output
 * bytes and status messages. The decoders take their memory from a Counting, which can refuse
 * requests and shows after the destroy call whether the freed sizes add up to the allocated ones.
 * Two helpers, one for PNG and one for JPEG, go from create to destroy and hand back the message
 * as a string. The header tests stop at the frame check, so an image of the claimed size is never
 * allocated.
 */
#include "pkg/wuffs/wuffs.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "pkg/wuffs/wuffs_test_util.h"

namespace wuffs {
namespace {

// malloc with a count of live bytes, failing the n-th request, or every
// request above a size, when asked.
struct Counting {
  // Returns to zero only if each free reports the size its alloc was given, so it catches wrong
  // sizes as well as leaks.
  size_t live = 0;
  size_t requests = 0;
  // Counted from zero: 0 refuses the first request, which is the decoder record itself.
  size_t fail_at = SIZE_MAX;
  size_t refuse_above = SIZE_MAX;
  size_t largest = 0;

  Memory memory() {
    // The Memory points back at this object, so the Counting must stay in place until the decoder
    // is destroyed.
    return Memory{this,
                  [](void* ctx, size_t size) -> void* {
                    auto& c = *static_cast<Counting*>(ctx);
                    // Noted before the refusal below, so a request that was turned down still
                    // shows in largest.
                    c.largest = std::max(c.largest, size);
                    if (c.requests++ == c.fail_at || size > c.refuse_above) return nullptr;
                    c.live += size;
                    return std::malloc(size);
                  },
                  [](void* ctx, void* ptr, size_t size) {
                    static_cast<Counting*>(ctx)->live -= size;
                    std::free(ptr);
                  }};
  }
};

// The status's message, which does not outlive the decoder; "" is success.
std::string decode(Memory memory, const std::vector<uint8_t>& png, std::vector<uint8_t>& rgba) {
  PngDecoder* decoder = png_decoder_create(memory);
  // A null decoder has no status to read; using the same message lets the callers treat both kinds
  // of allocation failure alike.
  if (decoder == nullptr) return kErrorOutOfMemory;
  ImageConfig config;
  Status status = png_decoder_decode_image_config(decoder, png, config);
  if (status.is_ok()) {
    // The filler makes a byte the decoder fails to write show up in the comparison.
    rgba.assign(size_t{config.width} * config.height * 4, 0xEE);
    std::vector<uint8_t> work(png_decoder_workbuf_len(decoder));
    status = png_decoder_decode_frame(decoder, rgba, work);
  }
  // Copied before the destroy call, because repr may point into the decoder's own message buffer.
  std::string message = status.is_ok() ? "" : status.repr;
  png_decoder_destroy(decoder);
  return message;
}

TEST(WuffsPng, EveryColorTypeBecomesRgba) {
  struct Case {
    uint32_t format;
    std::vector<uint8_t> pixels;  // 2 x 1
    std::vector<uint8_t> rgba;
  };
  // The 16-bit samples are 0x0000 and 0xFFFF, which read the same in either byte order, so the
  // expected bytes hold on every machine.
  const Case cases[] = {
      {PNG_FORMAT_GRAY, {0x80, 0x10}, {0x80, 0x80, 0x80, 0xFF, 0x10, 0x10, 0x10, 0xFF}},
      {PNG_FORMAT_GA, {0x80, 0x40, 0x10, 0xFF}, {0x80, 0x80, 0x80, 0x40, 0x10, 0x10, 0x10, 0xFF}},
      {PNG_FORMAT_RGB, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 0xFF, 4, 5, 6, 0xFF}},
      {PNG_FORMAT_RGBA, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
      // 16-bit samples (native order) keep their high byte.
      {PNG_FORMAT_LINEAR_Y, {0x00, 0x00, 0xFF, 0xFF}, {0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    Counting counting;
    std::vector<uint8_t> rgba;
    std::string status = decode(counting.memory(), png_encode(2, 1, c.format, c.pixels), rgba);
    ASSERT_EQ(status, "") << c.format;
    EXPECT_EQ(rgba, c.rgba) << c.format;
    EXPECT_EQ(counting.live, 0u);
  }
}

TEST(WuffsPng, FailuresAreStatusesAndFreeEverything) {
  std::vector<uint8_t> pixels = {1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<uint8_t> png = png_encode(2, 1, PNG_FORMAT_RGBA, pixels);
  std::vector<uint8_t> rgba;
  std::vector<uint8_t> bad = png;
  // Byte 1 is the P of the PNG signature. libpng rejects it while reading the header, and png_fail
  // puts "#png: " before its reason.
  bad[1] = 'X';
  Counting counting;
  EXPECT_EQ(decode(counting.memory(), bad, rgba), "#png: Not a PNG file");
  EXPECT_EQ(counting.live, 0u);
  // Each round refuses one later request. If a decode makes n requests, rounds 0 to n-1 fail and
  // round n succeeds, which ends the loop.
  for (size_t i = 0;; ++i) {
    Counting failing{.fail_at = i};
    std::string status = decode(failing.memory(), png, rgba);
    EXPECT_EQ(failing.live, 0u);
    if (status.empty()) break;
    // Holds wherever the refusal lands: create returns null, or failure() prefers the
    // out-of-memory flag to libpng's own message.
    EXPECT_EQ(status, kErrorOutOfMemory);
    // Ends the test should decoding never succeed.
    ASSERT_LT(i, 50u);
  }
}

TEST(WuffsPng, TheHeaderAloneTakesNoMemoryForTheImage) {
  // Each claims far more pixel data than its 69 bytes can inflate to.
  struct Case {
    uint32_t width, height;
    uint8_t bit_depth, color_type;
  };
  // Even all 69 bytes, at 1032 to 1, would inflate to 569,664 bits, while the smallest case needs
  // 4,000,000.
  const Case cases[] = {
      {1u << 30, 1, 16, 6},  // rows of 8 GiB for 16-bit RGBA
      {50'000'000, 1, 16, 6},
      {1, 1u << 30, 8, 0},
      {4'000'000, 1, 1, 0},  // 1-bit gray: even the smallest samples
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> png = png_header_only(c.width, c.height, c.bit_depth, c.color_type);
    ASSERT_LT(png.size(), 70u);
    // An attempt to allocate the image gets null above 64 MiB instead of using up the machine's
    // memory.
    Counting counting{.refuse_above = size_t{1} << 26};
    PngDecoder* decoder = png_decoder_create(counting.memory());
    ASSERT_NE(decoder, nullptr);
    ImageConfig config;
    ASSERT_TRUE(png_decoder_decode_image_config(decoder, png, config).is_ok()) << c.width;
    EXPECT_EQ(config.width, c.width);
    EXPECT_EQ(config.height, c.height);
    EXPECT_STREQ(png_decoder_check_frame(decoder).repr, kErrorTruncatedInput) << c.width;
    png_decoder_destroy(decoder);
    EXPECT_LT(counting.largest, size_t{1} << 20) << c.width;
    EXPECT_EQ(counting.live, 0u);
  }
  // The same header over data that can hold it passes.
  std::vector<uint8_t> pixels(2 * 3 * 4, 9);
  // Six pixels of 32 bits need 192 bits, and a single byte left after the header already allows
  // 8256.
  std::vector<uint8_t> small = png_encode(2, 3, PNG_FORMAT_RGBA, pixels);
  Counting counting;
  PngDecoder* decoder = png_decoder_create(counting.memory());
  ImageConfig config;
  ASSERT_TRUE(png_decoder_decode_image_config(decoder, small, config).is_ok());
  EXPECT_TRUE(png_decoder_check_frame(decoder).is_ok());
  png_decoder_destroy(decoder);
}

// The check's status for a JPEG file, "" when it passes; the memory the
// decoder took is counted.
std::string check_jpeg(const std::vector<uint8_t>& jpeg, Counting& counting) {
  // Only the decoder record comes from counting; libjpeg's working memory does not pass through
  // it.
  JpegDecoder* decoder = jpeg_decoder_create(counting.memory());
  if (decoder == nullptr) return kErrorOutOfMemory;
  ImageConfig config;
  Status status = jpeg_decoder_decode_image_config(decoder, jpeg, config);
  if (status.is_ok()) status = jpeg_decoder_check_frame(decoder);
  std::string message = status.is_ok() ? "" : status.repr;
  jpeg_decoder_destroy(decoder);
  return message;
}

TEST(WuffsJpeg, TheHeaderAloneTakesNoMemoryForTheImage) {
  struct Case {
    const char* name;
    std::vector<uint8_t> jpeg;
    std::string status;
  };
  std::vector<uint8_t> baseline = jpeg_encode(8, 8);
  // The header now claims 3750 x 3750 blocks for a full-resolution component. At one bit each that
  // takes over 1.7 MB, far more than an 8 x 8 image's data.
  jpeg_claim_size(baseline, 30000, 30000);
  std::vector<uint8_t> progressive = jpeg_encode(8, 8, {.progressive = true});
  jpeg_claim_size(progressive, 30000, 30000);
  const Case cases[] = {
      {"baseline claiming 30000x30000", baseline, kErrorTruncatedInput},
      {"progressive claiming 30000x30000", progressive, kErrorTruncatedInput},
      // One colour is the most a JPEG compresses: whole files still pass.
      {"baseline 2048x2048", jpeg_encode(2048, 2048), ""},
      {"progressive 2048x2048", jpeg_encode(2048, 2048, {.progressive = true}), ""},
      {"arithmetic 64x64", jpeg_encode(64, 64, {.arithmetic = true}), "#jpeg: unsupported arithmetic coding"},
  };
  for (const Case& c : cases) {
    Counting counting{.refuse_above = size_t{1} << 26};
    EXPECT_EQ(check_jpeg(c.jpeg, counting), c.status) << c.name;
    EXPECT_LT(counting.largest, size_t{1} << 20) << c.name;
    EXPECT_EQ(counting.live, 0u) << c.name;
  }
}

TEST(WuffsZlib, ResumesAfterAShortWrite) {
  std::vector<uint8_t> raw(1000);
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<uint8_t>(i * 7);
  // The worst-case size goes in as the room available, and compress replaces it with the real
  // length. Without the resize below, consumed could not equal stream.size().
  uLongf length = compressBound(raw.size());
  std::vector<uint8_t> stream(length);
  ASSERT_EQ(compress(stream.data(), &length, raw.data(), raw.size()), Z_OK);
  stream.resize(length);
  Counting counting;
  ZlibDecoder* decoder = zlib_decoder_create(counting.memory());
  ASSERT_NE(decoder, nullptr);
  std::vector<uint8_t> out(raw.size());
  size_t consumed = 0, written = 0;
  // All the input is there, so a full output is the only reason to stop: 100 of the 1000 bytes
  // fit.
  Status status = zlib_decoder_transform(decoder, stream, consumed, std::span(out).first(100), written);
  EXPECT_STREQ(status.repr, kSuspensionShortWrite);
  EXPECT_EQ(written, 100u);
  // Both counters are running totals that the call adds to. The subspans are cut from their old
  // values before it runs, so input and output resume where the first call stopped.
  status = zlib_decoder_transform(decoder, std::span(stream).subspan(consumed), consumed,
                                  std::span(out).subspan(written), written);
  EXPECT_TRUE(status.is_ok());
  EXPECT_EQ(consumed, stream.size());
  EXPECT_EQ(out, raw);
  zlib_decoder_destroy(decoder);
  EXPECT_EQ(counting.live, 0u);
}

TEST(WuffsSwizzler, OnlyToRgba) {
  PixelSwizzler swizzler;
  EXPECT_TRUE(pixel_swizzler_prepare(swizzler, PixelFormat::rgb, PixelFormat::y).is_error());
  ASSERT_TRUE(pixel_swizzler_prepare(swizzler, PixelFormat::rgba_nonpremul, PixelFormat::rgb).is_ok());
  // Two rgb pixels and a stray byte, which must be left out of the count.
  std::vector<uint8_t> src = {1, 2, 3, 4, 5, 6, 7};
  std::vector<uint8_t> dst(8);
  EXPECT_EQ(pixel_swizzler_swizzle(swizzler, dst, src), 2u);
  EXPECT_EQ(dst, (std::vector<uint8_t>{1, 2, 3, 0xFF, 4, 5, 6, 0xFF}));
}

}  // namespace
}  // namespace wuffs
