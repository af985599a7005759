/*
 * Runs OSC 133 bodies through the parser fixture and compares the described command, for the
 * accepted letters and for malformed marks.
 */
#include "engine/terminal/osc/parsers/osc_semantic_prompt.h"

#include <gtest/gtest.h>

#include "engine/terminal/osc/osc_test_util.h"

namespace plinket::terminal {
namespace osc_semantic_prompt_test {

using testing::OscCase;

class OscSemanticPromptTest : public testing::OscParserFixture {};

TEST_F(OscSemanticPromptTest, MarkLetters) {
  // Only the first ';' is a separator, so "C;x;y" keeps "x;y" as its options. Letters are
  // case-sensitive, and L is refused even with a bare ';' after it.
  const OscCase cases[] = {
      {"133;A", "prompt fresh_line_new_prompt \"\""},
      {"133;A;aid=1", "prompt fresh_line_new_prompt \"aid=1\""},
      {"133;A;", "prompt fresh_line_new_prompt \"\""},
      {"133;B", "prompt end_prompt_start_input \"\""},
      {"133;C;x;y", "prompt end_input_start_output \"x;y\""},
      {"133;D;0", "prompt end_command \"0\""},
      {"133;I", "prompt end_prompt_start_input_terminate_eol \"\""},
      {"133;L", "prompt fresh_line \"\""},
      {"133;N", "prompt new_command \"\""},
      {"133;P;k=s", "prompt prompt_start \"k=s\""},
      {"133;L;x", "none"},
      {"133;L;", "none"},
      {"133;Ax", "none"},
      {"133;Q", "none"},
      {"133;a", "none"},
      {"133;", "none"},
      {"133", "none"},
  };
  expect_cases(cases);
}

}  // namespace osc_semantic_prompt_test
}  // namespace plinket::terminal
