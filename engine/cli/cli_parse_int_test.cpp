// The integer reader of action options, on a table of texts.
#include "engine/cli/cli_parse_int.h"

#include <gtest/gtest.h>

namespace plinket::cli {
namespace {

// "0x1_0" is 1 * 16 + 0 = 16, with the underscore skipped. In the last case the value is 16^15
// before the final zero, and multiplying it by 16 overflows.
TEST(CliParseInt, BasesAndSeparators) {
  struct Case {
    std::string_view text;
    Result<uint64_t> value;
  } cases[] = {
      {"0", 0},
      {"42", 42},
      {"0x1_0", 16},
      {"0XfF", 255},
      {"0o17", 15},
      {"0b101", 5},
      {"18446744073709551615", UINT64_MAX},
      {"0x", fail(Error::InvalidCharacter)},
      {"0b2", fail(Error::InvalidCharacter)},
      {"1_", fail(Error::InvalidCharacter)},
      {"-1", fail(Error::InvalidCharacter)},
      {"0x1_0000_0000_0000_0000", fail(Error::Overflow)},
  };
  // A result holds a number or an error, so one comparison covers both outcomes.
  for (const Case& c : cases) EXPECT_EQ(cli_parse_u64(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace plinket::cli
