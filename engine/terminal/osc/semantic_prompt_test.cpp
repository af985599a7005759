/*
 * Checks that the option finder takes the first match, matches whole keys and tells an empty value
 * from a missing one.
 */
#include "engine/terminal/osc/semantic_prompt.h"

#include <gtest/gtest.h>

namespace plinket::terminal {
namespace semantic_prompt_test {

TEST(SemanticPromptOption, FirstSegmentWithTheKeyWins) {
  EXPECT_EQ(semantic_prompt_option("a=1;b=2;a=3", "a"), "1");
  EXPECT_EQ(semantic_prompt_option("ab=1;a", "a"), std::nullopt);
  EXPECT_EQ(semantic_prompt_option("x;a=", "a"), "");
  EXPECT_EQ(semantic_prompt_option("", "a"), std::nullopt);
}

}  // namespace semantic_prompt_test
}  // namespace plinket::terminal
