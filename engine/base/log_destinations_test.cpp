/*
 * Runs the destination parser over a table of setting values, then checks separately when the
 * current set matters and when it does not.
 */
#include "engine/base/log_destinations.h"

#include <gtest/gtest.h>

#include <string>

namespace plinket {
namespace {

struct DestinationCase {
  std::optional<std::string_view> value;
  uint8_t expected;
};

// The cases cover booleans, blanks around parts, removal with "no-", and lists voided by an
// unknown or empty part. "TRUE" is not accepted as a boolean, so it counts as an unknown name and
// yields the default.
TEST(LogDestinationsParse, Table) {
  constexpr uint8_t kBoth = LogDestinations::kStderr | LogDestinations::kMacos;
  const DestinationCase cases[] = {
      {std::nullopt, LogDestinations::kMacos},
      {"false", 0},
      {"0", 0},
      {"true", kBoth},
      {"T", kBoth},
      {" stderr ,\tno-macos ", LogDestinations::kStderr},
      {"stderr,", LogDestinations::kMacos},
      {"stderr", kBoth},
      {"no-macos,stderr", LogDestinations::kStderr},
      {"stderr,bogus", LogDestinations::kMacos},
      {"", LogDestinations::kMacos},
      {"stderr,,macos", LogDestinations::kMacos},
      {"no-macos", 0},
      {"TRUE", LogDestinations::kMacos},
  };
  for (const DestinationCase& c : cases) {
    EXPECT_EQ(log_destinations_parse(c.value, LogDestinations{}).bits, c.expected)
        << (c.value ? std::string(*c.value) : "(unset)");
  }
  // Unset keeps whatever was there; a value starts again from the default.
  EXPECT_EQ(log_destinations_parse(std::nullopt, LogDestinations{0}).bits, 0);
  // Starting from the given empty set would leave only stderr; both bits show that the list began
  // at the default.
  EXPECT_EQ(log_destinations_parse("stderr", LogDestinations{0}).bits, kBoth);
}

}  // namespace
}  // namespace plinket
