/*
 * Checks that OSC 1, 7 and 22 take their whole payload as text, and how much of it fits the fixed
 * capture.
 */
#include "engine/terminal/osc/parsers/osc_text.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/terminal/osc/osc_test_util.h"

namespace plinket::terminal {
namespace osc_text_test {

using testing::OscCase;

class OscTextTest : public testing::OscParserFixture {};

TEST_F(OscTextTest, WholePayloadIsTheText) {
  // An empty payload after the ';' is a valid empty text; only a number without its ';' gives
  // none.
  const OscCase cases[] = {
      {"1;icon", "icon \"icon\""},
      {"1;", "icon \"\""},
      {"1", "none"},
      {"7;file://host/tmp", "pwd \"file://host/tmp\""},
      {"7;", "pwd \"\""},
      {"22;pointer", "shape \"pointer\""},
      {"22;", "shape \"\""},
      {"22", "none"},
  };
  expect_cases(cases);
}

TEST_F(OscTextTest, UsesTheFixedCapture) {
  for (std::string_view number : {"1", "7", "22"}) {
    SCOPED_TRACE(number);
    // 2047 bytes and the NUL fill the 2048-byte buffer; one more letter leaves no room for the
    // NUL.
    std::string text(2047, 't');
    EXPECT_NE(describe(std::string(number) + ";" + text), "none");
    EXPECT_EQ(describe(std::string(number) + ";" + text + "u"), "none");
  }
}

}  // namespace osc_text_test
}  // namespace plinket::terminal
