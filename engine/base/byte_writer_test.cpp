/*
 * Exercises the writer through three drains (a fixed buffer, a growing block, a refusing lambda)
 * and then the float formatter, which is observed through a growing writer. Each test builds its
 * writer, checks results as it goes and compares the accumulated text. Growing writers are freed
 * at the end of a test, after their text has been compared or copied.
 */
#include "engine/base/byte_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/base/failing_allocator.h"
#include "engine/base/float_decimal.h"

namespace plinket {
namespace {

TEST(ByteWriter, FixedBufferKeepsWhatFitsAndFails) {
  uint8_t buffer[5];
  ByteWriter writer = byte_writer_fixed(buffer);
  ASSERT_TRUE(byte_writer_write_text(writer, "abc"));
  // Only "de" still fits behind "abc", so the write fails but leaves five bytes behind.
  Result<void> full = byte_writer_write_text(writer, "defg");
  ASSERT_FALSE(full);
  EXPECT_EQ(full.error(), Error::NoSpaceLeft);
  EXPECT_EQ(std::string_view(reinterpret_cast<char*>(buffer), writer.end), "abcde");
  // A flush brings no new bytes, so it succeeds even on a full buffer.
  EXPECT_TRUE(byte_writer_flush(writer));
}

TEST(ByteWriter, Decimals) {
  ByteWriterGrowing growing(c_allocator());
  // The minimum is the edge case: its magnitude, 9223372036854775808, does not fit in int64_t, so
  // plain negation would overflow.
  for (int64_t value : {int64_t{0}, int64_t{7}, int64_t{-1}, int64_t{1092}, std::numeric_limits<int64_t>::min()}) {
    ASSERT_TRUE(byte_writer_write_decimal(growing.writer, value));
    ASSERT_TRUE(byte_writer_write_byte(growing.writer, ' '));
  }
  EXPECT_EQ(byte_writer_growing_text(growing), "0 7 -1 1092 -9223372036854775808 ");
  byte_writer_growing_free(growing);
}

TEST(ByteWriter, GrowingBufferKeepsEverythingUntilMemoryRunsOut) {
  FailingAllocator allocator{.fail_index = 1};
  ByteWriterGrowing growing(allocator.allocator());
  std::string expected;
  Result<void> written;
  // Stops at the first failure, so `expected` holds just the writes that succeeded.
  for (int i = 0; i < 100 && written; ++i) {
    written = byte_writer_write_text(growing.writer, "0123456789");
    if (written) expected += "0123456789";
  }
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), Error::OutOfMemory);
  // Unlike the fixed buffer, a failed growth leaves no part of the refused ten bytes.
  EXPECT_EQ(byte_writer_growing_text(growing), expected);
  byte_writer_growing_free(growing);
  EXPECT_EQ(allocator.live_bytes, 0u);
}

// A drain that refuses, as a file might: the writer passes its error up.
TEST(ByteWriter, ADrainsFailureReachesTheWriter) {
  uint8_t buffer[4];
  ByteWriter writer{.buffer = buffer, .capacity = 4, .end = 0,
                    .drain = [](ByteWriter&, std::span<const uint8_t>) -> Result<void> { return fail(Error::WriteFailed); }};
  // Two bytes fit in four, so the drain is not called until "cde" would make five.
  ASSERT_TRUE(byte_writer_write_text(writer, "ab"));
  EXPECT_EQ(byte_writer_write_text(writer, "cde").error(), Error::WriteFailed);
  EXPECT_EQ(byte_writer_flush(writer).error(), Error::WriteFailed);
}

// Copies the text out before the free, because the view points into the writer's block.
template <typename T>
std::string float_text(T value) {
  FailingAllocator allocator;
  ByteWriterGrowing growing(allocator.allocator());
  EXPECT_TRUE(float_decimal_write(growing.writer, value));
  std::string text(byte_writer_growing_text(growing));
  byte_writer_growing_free(growing);
  return text;
}

TEST(FloatDecimal, WritesTheShortestDigitsWithoutExponent) {
  struct Case {
    float value;
    std::string_view text;
  } cases[] = {
      {14.5f, "14.5"}, {14.0f, "14"}, {1.0f, "1"}, {0.25f, "0.25"}, {0.1f, "0.1"}, {-1.5f, "-1.5"},
      {0.0f, "0"}, {-0.0f, "-0"}, {1e20f, "100000000000000000000"}, {1e-7f, "0.0000001"},
      {123456.7f, "123456.7"}, {16777216.0f, "16777216"}, {3.4028235e38f, "340282350000000000000000000000000000000"},
      {1e-45f, "0.000000000000000000000000000000000000000000001"},
      {std::numeric_limits<float>::infinity(), "inf"}, {-std::numeric_limits<float>::infinity(), "-inf"},
      {std::nanf(""), "nan"},
  };
  for (const Case& c : cases) EXPECT_EQ(float_text(c.value), c.text);
}

// Narrowed to float, 19.999999999999996 would round to 20, so that case shows that the double path
// keeps its own precision.
TEST(FloatDecimal, DoublesUseTheirOwnWidth) {
  struct Case {
    double value;
    std::string text;
  } cases[] = {
      {0.7, "0.7"}, {1e20, "1" + std::string(20, '0')}, {19.999999999999996, "19.999999999999996"},
      {-0.0, "-0"}, {1e308, "1" + std::string(308, '0')},
      {1.7976931348623157e308, "17976931348623157" + std::string(292, '0')},
      {5e-324, "0." + std::string(323, '0') + "5"}, {-std::nan(""), "-nan"},
  };
  for (const Case& c : cases) EXPECT_EQ(float_text(c.value), c.text);
}

}  // namespace
}  // namespace plinket
