/*
 * Checks the metadata parser with a table of texts and expected results. Each result is flattened
 * into one string, so a single comparison covers all eight fields or the word "malformed". A
 * second test goes through the command letters and the operation mapping.
 */
#include "engine/terminal/kitty/kitty_dnd_metadata.h"

#include <gtest/gtest.h>

#include <string>

namespace plinket::terminal {
namespace kitty_dnd_metadata_test {

// A `t` of 0 prints as '-', which no command kind uses, so an absent kind cannot be mistaken for a
// given one.
std::string describe(const std::optional<KittyDndMetadata>& m) {
  if (!m) return "malformed";
  return std::string("t=") + (m->t != 0 ? std::string(1, m->t) : "-") + " i=" + std::to_string(m->i) +
         " o=" + std::to_string(m->o) + " m=" + std::to_string(m->m) + " x=" + std::to_string(m->x) +
         " y=" + std::to_string(m->y) + " X=" + std::to_string(m->X) + " Y=" + std::to_string(m->Y);
}

TEST(KittyDndMetadata, ParsesItemsAndRejectsMalformedText) {
  struct Case {
    std::string_view text;
    std::string_view parsed;
  };
  // The number rows sit on both sides of each limit: 4294967295 wraps to -1 for a signed key,
  // while 4294967296 is refused even after a '-'.
  const Case cases[] = {
      {"", "t=- i=0 o=0 m=0 x=0 y=0 X=0 Y=0"},
      {"t=q", "t=q i=0 o=0 m=0 x=0 y=0 X=0 Y=0"},
      {"t=q:", "t=q i=0 o=0 m=0 x=0 y=0 X=0 Y=0"},
      {"t=r:i=4294967295:o=7:m=5:x=-3:y=12:X=1:Y=-9", "t=r i=4294967295 o=7 m=1 x=-3 y=12 X=1 Y=-9"},
      {"m=0:t=a:t=m", "t=m i=0 o=0 m=0 x=0 y=0 X=0 Y=0"},
      {"x=-0", "t=- i=0 o=0 m=0 x=0 y=0 X=0 Y=0"},
      {"Y=4294967295:x=-4294967295", "t=- i=0 o=0 m=0 x=1 y=0 X=0 Y=-1"},
      {"x=2147483648", "t=- i=0 o=0 m=0 x=-2147483648 y=0 X=0 Y=0"},
      {"t=q:z=1", "malformed"},
      {"i=+1", "malformed"},
      {"i=-1", "malformed"},
      {"i=12345678901", "malformed"},
      {"x=00000000001", "malformed"},
      {"i=4294967296", "malformed"},
      {"x=-4294967296", "malformed"},
      {"t=qq", "malformed"},
      {"t=Z", "malformed"},
      {"t=", "malformed"},
      {"t", "malformed"},
      {"i=1a", "malformed"},
      {"x=-", "malformed"},
      {":", "malformed"},
      {":t=q", "malformed"},
      {"t=q::", "malformed"},
      {"t=q;", "malformed"},
  };
  for (const Case& c : cases) {
    // All rows share one assertion, so the trace tells which text failed.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(describe(kitty_dnd_parse_metadata(c.text)), c.parsed);
  }
}

TEST(KittyDndMetadata, EveryCommandKindParses) {
  for (char t : std::string_view("AEMPRaekmopqr")) {
    const std::string text = std::string("t=") + t;
    // Must stop the test on failure, because the next line dereferences the optional.
    ASSERT_TRUE(kitty_dnd_parse_metadata(text)) << text;
    EXPECT_EQ(kitty_dnd_parse_metadata(text)->t, t);
  }
  EXPECT_EQ(kitty_dnd_operation(1), 1);
  EXPECT_EQ(kitty_dnd_operation(2), 2);
  EXPECT_EQ(kitty_dnd_operation(7), 0);
}

}  // namespace kitty_dnd_metadata_test
}  // namespace plinket::terminal
