/*
 * Runs whole transmissions through append and decode and checks the pixels, the errors and the log
 * text. The fixture's allocator counts live bytes, so each fixture test also proves that nothing
 * leaks, and some tests make it refuse large or chosen requests. Compressed and PNG inputs are
 * built on the fly, then cut, extended or corrupted to reach the failure paths.
 */
#include "engine/terminal/kitty/kitty_decode.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/failing_allocator.h"
#include "engine/terminal/kitty/kitty_image_add.h"
#include "engine/terminal/kitty/png_decode.h"
#include "engine/terminal/kitty/kitty_test_util.h"

namespace plinket::terminal {
namespace kitty_decode_test {

using ::testing::HasSubstr;

// What a transmission claims about itself, which need not agree with the bytes sent along.
struct Input {
  KittyFormat format = KittyFormat::rgba;
  uint32_t width = 0;
  uint32_t height = 0;
  bool zlib = false;
  bool frame = false;
  uint32_t id = 0;
};

// Holds at most one decoded image at a time, allocated from memory_, which outlives it.
class KittyDecode : public ::testing::Test {
 protected:
  void TearDown() override {
    // The last image has to go first, or its pixels would count as a leak.
    kitty_image_deinit(image_, memory_.allocator());
    EXPECT_EQ(memory_.live_bytes, 0u);
  }

  // Decodes `bytes` as a transmission of `in`; on success the image is kept
  // in `image_` for the test to look at.
  Result<void> decode(const Input& in, std::span<const uint8_t> bytes, std::string* log = nullptr) {
    Allocator allocator = memory_.allocator();
    // Frees the image of the previous call, so a test can decode many times and a failed decode
    // leaves no old pixels behind.
    kitty_image_deinit(image_, allocator);
    KittyLoadingImage loading;
    // The evict-early flag is set on each input so that a test can see it reach the image.
    loading.image = KittyImage{.id = in.id,
                               .width = in.width,
                               .height = in.height,
                               .flags = kKittyImageEvictEarly,
                               .format = uint8_t(in.format),
                               .compression = uint8_t(in.zlib)};
    loading.frame = in.frame;
    // A placeholder that the lambda overwrites on both of its paths.
    Result<KittyImage> image = fail(Error::Unexpected);
    std::string text = kitty_log_of([&] {
      if (Result<void> appended = kitty_image_append_data(loading, allocator, bytes); !appended) {
        image = fail(appended.error());
        return;
      }
      image = kitty_gfx_decode_image(loading, allocator);
    });
    if (log != nullptr) *log = text;
    // Runs after success as well: if the decoder left the pixels in `loading`, this would free
    // them under image_.
    kitty_loading_image_deinit(loading, allocator);
    if (!image) return fail(image.error());
    image_ = *image;
    return {};
  }
  std::vector<uint8_t> pixels() const { return {image_.data.begin(), image_.data.end()}; }

  FailingAllocator memory_;
  KittyImage image_;
};

TEST_F(KittyDecode, RawLengthsAndDimensions) {
  // `kept` is the size of the stored data or the expected error; an empty `message` leaves the log
  // unchecked.
  struct Case {
    Input in;
    size_t length;
    Result<size_t> kept;
    std::string_view message;
  };
  const Case cases[] = {
      {{KittyFormat::rgb, 1, 1}, 3, 3, ""},
      {{KittyFormat::rgb, 1, 1, false, false, 7}, 4, fail(Error::InvalidData),
       "unexpected length image id=7 width=1 height=1 bpp=3 expected_len=3 actual_len=4"},
      {{KittyFormat::rgb, 1, 1, false, true}, 4, 3, ""},
      {{KittyFormat::rgb, 1, 1, false, true, 7}, 2, fail(Error::InsufficientData),
       "insufficient frame data image id=7 expected_len=3 actual_len=2"},
      {{KittyFormat::gray_alpha, 2, 1}, 4, 4, ""},
      {{KittyFormat::rgba, 10001, 1}, 4, fail(Error::DimensionsTooLarge), ""},
      {{KittyFormat::rgba, 1, 10001}, 4, fail(Error::DimensionsTooLarge), ""},
      {{KittyFormat::rgba, 0, 1}, 4, fail(Error::DimensionsRequired), ""},
      {{KittyFormat::rgba, 1, 0}, 0, fail(Error::DimensionsRequired), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.in.width << "x" << c.in.height << " " << c.length);
    std::vector<uint8_t> bytes(c.length, 9);
    std::string log;
    Result<void> decoded = decode(c.in, bytes, &log);
    EXPECT_EQ(decoded.has_value(), c.kept.has_value());
    if (!c.kept) {
      EXPECT_EQ(decoded.error(), c.kept.error());
    }
    if (c.kept) {
      EXPECT_EQ(image_.data.size(), *c.kept);
    }
    if (!c.message.empty()) {
      EXPECT_THAT(log, HasSubstr(c.message));
    }
  }
  // The cases after the gray_alpha one fail, so these are the flags of that last good image.
  EXPECT_EQ(image_.flags, kKittyImageEvictEarly);
}

// Both sides sit exactly on the limit: 10000 x 10000 x 4 is 400000000 bytes.
TEST_F(KittyDecode, TheLargestImagePassesTheChecks) {
  constexpr size_t kLength = 400000000;
  KittyLoadingImage loading;
  loading.image = KittyImage{.width = 10000, .height = 10000, .format = uint8_t(KittyFormat::rgba)};
  // Never written, so the pages are never touched.
  auto* data = static_cast<uint8_t*>(memory_.allocator().alloc(kLength, 1));
  ASSERT_NE(data, nullptr);
  // Length and capacity agree, so the decoder has no reason to reallocate the block.
  loading.data = ByteList{data, kLength, kLength};
  Result<KittyImage> image = kitty_gfx_decode_image(loading, memory_.allocator());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->data.size(), kLength);
  image_ = *image;
  kitty_loading_image_deinit(loading, memory_.allocator());
}

TEST_F(KittyDecode, ZlibStreams) {
  std::vector<uint8_t> raw = {1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<uint8_t> stream = zlib_compress(raw);
  ASSERT_TRUE(decode({KittyFormat::rgba, 2, 1, true}, stream));
  EXPECT_EQ(pixels(), raw);
  EXPECT_EQ(image_.compression, 0);
  // Without dimensions to size it, the output grows until the stream ends.
  std::vector<uint8_t> big(5000, 3);
  ASSERT_TRUE(decode({KittyFormat::rgba, 50, 25, true}, zlib_compress(big)));
  EXPECT_EQ(image_.data.size(), 5000u);

  // The stream itself ends well, but one byte of input is left unconsumed.
  std::vector<uint8_t> trailing = stream;
  trailing.push_back(0);
  EXPECT_EQ(decode({KittyFormat::rgba, 2, 1, true}, trailing).error(), Error::DecompressionFailed);
  // The last byte belongs to the checksum that closes a zlib stream, so all pixels inflate before
  // the error shows.
  std::vector<uint8_t> corrupt = stream;
  corrupt.back() ^= 1;
  std::string log;
  EXPECT_EQ(decode({KittyFormat::rgba, 2, 1, true}, corrupt, &log).error(), Error::DecompressionFailed);
  EXPECT_THAT(log, HasSubstr("decode err=zlib: incorrect data check"));
  // Three of the four checksum bytes are missing, so the input runs out before the stream ends.
  std::vector<uint8_t> cut(stream.begin(), stream.end() - 3);
  EXPECT_EQ(decode({KittyFormat::rgba, 2, 1, true}, cut).error(), Error::DecompressionFailed);
}

// Zeros compress about a thousand to one, so the stream itself stays small.
std::vector<uint8_t> zeros_stream(uint64_t length) {
  z_stream z{};
  EXPECT_EQ(deflateInit(&z, 1), Z_OK);
  std::vector<uint8_t> zeros(1 << 20, 0), out;
  std::vector<uint8_t> chunk(1 << 16);
  // Feeds the same block of zeros again and again, up to 1 MiB a round. The round that takes the
  // last bytes asks deflate to finish, which also covers a length of 0.
  for (uint64_t left = length;;) {
    uInt take = static_cast<uInt>(std::min<uint64_t>(left, zeros.size()));
    left -= take;
    z.next_in = zeros.data();
    z.avail_in = take;
    int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    int rc;
    // A completely filled chunk may mean that more output is waiting, so deflate is called until
    // it leaves room.
    do {
      z.next_out = chunk.data();
      z.avail_out = static_cast<uInt>(chunk.size());
      rc = deflate(&z, flush);
      out.insert(out.end(), chunk.data(), z.next_out);
    } while (z.avail_out == 0);
    if (rc == Z_STREAM_END) break;
  }
  deflateEnd(&z);
  return out;
}

TEST_F(KittyDecode, InflationStopsAt400MiB) {
  // One byte over the cap. With no usable dimensions the buffer starts at twice the stream's
  // length and doubles from there, and the failure comes before any PNG parsing.
  std::vector<uint8_t> stream = zeros_stream(kKittyMaxImageData + 1);
  EXPECT_EQ(decode({KittyFormat::png, 0, 0, true}, stream).error(), Error::DecompressionFailed);
}

TEST_F(KittyDecode, PngImages) {
  std::vector<uint8_t> rgba = {10, 20, 30, 40, 50, 60, 70, 80};
  std::vector<uint8_t> png = png_encode(2, 1, PNG_FORMAT_RGBA, rgba);
  // Its own size wins over "s" and "v".
  ASSERT_TRUE(decode({KittyFormat::png, 7, 9}, png));
  EXPECT_EQ(pixels(), rgba);
  EXPECT_EQ(image_.width, 2u);
  EXPECT_EQ(image_.height, 1u);
  EXPECT_EQ(image_.format, uint8_t(KittyFormat::rgba));

  // Zlib around a PNG: the inflated bytes are the PNG file, which is then decoded in turn.
  ASSERT_TRUE(decode({KittyFormat::png, 0, 0, true}, zlib_compress(png)));
  EXPECT_EQ(pixels(), rgba);

  // One pixel wider than the limit of 10000.
  std::vector<uint8_t> row(10001, 0);
  EXPECT_EQ(decode({KittyFormat::png}, png_encode(10001, 1, PNG_FORMAT_GRAY, row)).error(),
            Error::DimensionsTooLarge);

  // Every proper prefix of the file has to fail, starting with no bytes at all.
  for (size_t length = 0; length < png.size(); ++length) {
    EXPECT_EQ(decode({KittyFormat::png}, std::span(png).first(length)).error(), Error::InvalidData) << length;
  }
}

TEST_F(KittyDecode, PngsBeyondTheLimits) {
  std::string log;
  // As RGBA this takes 10241 x 10240 x 4 = 419471360 bytes, 40960 more than 400 MiB.
  EXPECT_EQ(decode({KittyFormat::png}, png_header_only(10241, 10240), &log).error(), Error::InvalidData);
  // 40000 x 40000 x 4 gives the 6400000000 in the message. Both sides exceed the dimension limit
  // too, yet the error is InvalidData.
  EXPECT_EQ(decode({KittyFormat::png}, png_header_only(40000, 40000), &log).error(), Error::InvalidData);
  EXPECT_THAT(log, HasSubstr("image size 6400000000 is larger than the maximum allowed (4294967296)"));
}

TEST_F(KittyDecode, APngHeaderIsCheckedBeforeItsRowsAreAllocated) {
  // 69 bytes claiming one row of 16-bit RGBA: 400 MB of rows, within the
  // byte limit, for data that cannot be there.
  memory_.refuse_above = size_t{1} << 26;
  EXPECT_EQ(decode({KittyFormat::png}, png_header_only(50'000'000, 1, 16)).error(), Error::InvalidData);
  // A width the image check refuses anyway, with data that holds it: 4 MB
  // of RGBA rows were sized before the check.
  std::vector<uint8_t> row(1'000'000, 0);
  EXPECT_EQ(decode({KittyFormat::png}, png_encode(1'000'000, 1, PNG_FORMAT_GRAY, row)).error(),
            Error::DimensionsTooLarge);
  // Covers both decodes. The row of a million bytes lives outside memory_; only its small
  // compressed PNG passes through it.
  EXPECT_LT(memory_.largest_request, size_t{1} << 20);
}

TEST(PngDecode, AFileTooShortForItsHeaderIsRefusedWithoutALimitingAllocator) {
  // The background image decodes with the engine's own allocator.
  FailingAllocator memory{.refuse_above = size_t{1} << 26};
  std::string log = kitty_log_of([&] {
    // As RGBA the claimed row needs 2^30 x 4 = 4294967296 bytes, which equals the decoder's
    // maximum without exceeding it, so the missing data is what gets it refused.
    Result<PngImage> image = png_decode_rgba(memory.allocator(), png_header_only(1u << 30, 1, 16));
    ASSERT_FALSE(image);
    // The decoder's own error, which kitty_gfx_decode_image would report as InvalidData.
    EXPECT_EQ(image.error(), Error::WuffsError);
  });
  EXPECT_THAT(log, HasSubstr("decode err=base: truncated input"));
  EXPECT_LT(memory.largest_request, size_t{1} << 20);
  EXPECT_EQ(memory.live_bytes, 0u);
}

// Fails the first allocation, then the second and so on, until a run needs fewer allocations than
// the index and succeeds.
TEST_F(KittyDecode, EveryFailedAllocationFreesAll) {
  std::vector<uint8_t> rgba(64 * 4, 7);
  std::vector<uint8_t> compressed = zlib_compress(png_encode(8, 8, PNG_FORMAT_RGBA, rgba));
  for (size_t i = 0;; ++i) {
    // Replacing the allocator is fine here because the failed run before it left nothing
    // allocated.
    memory_ = FailingAllocator{.fail_index = i};
    Result<void> decoded = decode({KittyFormat::png, 0, 0, true}, compressed);
    // This is 0 after a failure and 8 x 8 x 4 = 256 after the final success.
    EXPECT_EQ(memory_.live_bytes, image_.data.size());
    if (decoded) break;
    EXPECT_EQ(decoded.error(), Error::OutOfMemory) << i;
    // Ends the test if decoding never succeeds.
    ASSERT_LT(i, 100u);
  }
  EXPECT_EQ(pixels(), rgba);
}

}  // namespace kitty_decode_test
}  // namespace plinket::terminal
