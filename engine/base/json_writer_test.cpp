/*
 * Checks the string escaping of the JSON writer against a table of texts and their exact output,
 * quotation marks included.
 */
#include "engine/base/json_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace plinket {
namespace {

TEST(JsonWriter, Escaping) {
  // The control-byte case gives its length because a view of the plain literal would end at the
  // leading zero byte. It also shows that 0x7f is not escaped.
  struct Case {
    std::string_view text;
    std::string_view json;
  } cases[] = {
      {"", "\"\""},
      {"--font-size=13", "\"--font-size=13\""},
      {"a\"b\\c/d", "\"a\\\"b\\\\c/d\""},
      {"\b\t\n\f\r", "\"\\b\\t\\n\\f\\r\""},
      {std::string_view("\x00\x01\x1f\x7f", 4), "\"\\u0000\\u0001\\u001f\x7f\""},
      {"\xC3\xA9", "\"\xC3\xA9\""},
  };
  for (const Case& c : cases) {
    ByteWriterGrowing growing(c_allocator());
    ASSERT_TRUE(json_write_string(growing.writer, c.text));
    EXPECT_EQ(byte_writer_growing_text(growing), c.json);
    byte_writer_growing_free(growing);
  }
}

}  // namespace
}  // namespace plinket
