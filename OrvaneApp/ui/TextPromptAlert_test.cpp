/*
 * Checks how prompts are built and answered, using runners in place of a real dialog.
 */
#include "OrvaneApp/ui/TextPromptAlert.h"

#include <gtest/gtest.h>

namespace orvane::text_prompt_test {
namespace {

TEST(TextPromptAlert, AnswersTheFieldForTheActionOnly) {
  TextPromptAlert plain = TextPromptAlert::textPrompt("Rename", std::nullopt, "old", "Rename");
  EXPECT_FALSE(plain.informative);
  EXPECT_EQ(plain.buttons, (std::vector<std::string>{"Rename", "Cancel"}));
  // An empty detail stays distinct from an absent one.
  EXPECT_EQ(TextPromptAlert::textPrompt("m", "", "t", "a").informative, "");

  // Makes a runner that acts as a user: it replaces the field's text, then returns the given
  // response, 1000 for the action or 1001 for Cancel.
  auto typing = [](std::string text, int64_t response) {
    return [text, response](TextPromptAlert& alert) {
      alert.field = text;
      return response;
    };
  };
  EXPECT_EQ(TextPromptAlert::promptForText("m", std::nullopt, "old", "OK", typing("new", 1000)), "new");
  EXPECT_EQ(TextPromptAlert::promptForText("m", std::nullopt, "old", "OK", typing("", 1000)), "");
  EXPECT_EQ(TextPromptAlert::promptForText("m", std::nullopt, "old", "OK", typing("new", 1001)),
            std::nullopt);
}

}  // namespace
}  // namespace orvane::text_prompt_test
