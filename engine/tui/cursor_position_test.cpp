/*
 * Checks the exact bytes written for small, usual and largest values, and that a full writer's
 * error reaches the caller.
 */
#include "engine/tui/cursor_position.h"

#include <gtest/gtest.h>

#include <string>

namespace plinket::tui {
namespace {

TEST(CursorPositionTest, WritesRowAndColumn) {
  struct Case {
    uint16_t row;
    uint16_t column;
    std::string_view expected;
  };
  // 65535 is the largest uint16_t, so its five digits test the longest row.
  constexpr Case kCases[] = {{1, 1, "\x1b[1;1H"}, {24, 80, "\x1b[24;80H"}, {65535, 10, "\x1b[65535;10H"}};
  for (const Case& c : kCases) {
    uint8_t buffer[32];
    ByteWriter writer = byte_writer_fixed(buffer);
    ASSERT_TRUE(write_cursor_position(writer, c.row, c.column).has_value());
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(buffer), writer.end), c.expected);
  }
}

TEST(CursorPositionTest, PassesTheWritersErrorOn) {
  // The sequence for 2, 3 takes six bytes, twice what this buffer holds.
  uint8_t buffer[3];
  ByteWriter writer = byte_writer_fixed(buffer);
  auto result = write_cursor_position(writer, 2, 3);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), Error::NoSpaceLeft);
  // The bytes that fit are still written before the error.
  EXPECT_EQ(writer.end, 3u);
}

}  // namespace
}  // namespace plinket::tui
