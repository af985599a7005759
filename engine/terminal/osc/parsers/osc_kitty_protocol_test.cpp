/*
 * Checks the split of OSC 72 and OSC 5522 sequences and the terminator each command reports, using
 * the fixture's text form of a command.
 */
#include "engine/terminal/osc/parsers/osc_kitty_protocol.h"

#include <gtest/gtest.h>

#include "engine/terminal/osc/osc_test_util.h"

namespace plinket::terminal {
namespace osc_kitty_protocol_test {

using testing::OscCase;

class OscKittyProtocolTest : public testing::OscParserFixture {};

TEST_F(OscKittyProtocolTest, MetadataAndPayload) {
  // A "-" stands for a payload that is absent and "" for one that is empty, so "72;a" and "72;a;"
  // must not come out alike. "72;" has an empty capture and still gives a command; "72" has no
  // capture and gives none.
  const OscCase cases[] = {
      {"72;a;b;c", "dnd \"a\" \"b;c\" bel"},
      {"72;abc", "dnd \"abc\" - bel"},
      {"72;;x", "dnd \"\" \"x\" bel"},
      {"72;a;", "dnd \"a\" \"\" bel"},
      {"72;", "dnd \"\" - bel"},
      {"72", "none"},
      {"5522;type=read", "kitty_clipboard \"type=read\" - bel"},
      {"5522;type=write;aGk=", "kitty_clipboard \"type=write\" \"aGk=\" bel"},
      {"5522;;aGk=", "kitty_clipboard \"\" \"aGk=\" bel"},
      {"5522", "none"},
  };
  expect_cases(cases);
}

TEST_F(OscKittyProtocolTest, TerminatorOfTheSequence) {
  EXPECT_EQ(describe("72;a;", 0x1B), "dnd \"a\" \"\" st");
  EXPECT_EQ(describe("5522;x", 0x9C), "kitty_clipboard \"x\" - st");
}

}  // namespace osc_kitty_protocol_test
}  // namespace plinket::terminal
