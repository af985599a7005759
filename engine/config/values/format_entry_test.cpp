#include "engine/config/values/format_entry.h"

#include <gtest/gtest.h>

#include <string>

namespace plinket::config {
namespace {

TEST(FormatEntry, WritesKeyLines) {
  uint8_t bytes[64];
  ByteWriter writer = byte_writer_fixed(bytes);
  ASSERT_TRUE(format_entry_string("keybind", "ctrl+a=text:\"x\"", writer));
  ASSERT_TRUE(format_entry_empty("keybind", writer));
  ASSERT_TRUE(format_comment_line(writer, "docs"));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), writer.end), "keybind = ctrl+a=text:\"x\"\nkeybind = \n# docs\n");

  // What fits before a failing write stays written.
  uint8_t small[12];
  ByteWriter full = byte_writer_fixed(small);
  EXPECT_EQ(format_entry_string("keybind", "new_tab", full).error(), Error::NoSpaceLeft);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(small), full.end).substr(0, 10), "keybind = ");
}

}  // namespace
}  // namespace plinket::config
