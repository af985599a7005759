/*
 * Builds a prompt with one text field, has the caller's runner show it and turns the response into
 * an optional string; empty means cancelled or no runner.
 */
#include "OrvaneApp/TextPromptAlert.h"

namespace orvane {

TextPromptAlert TextPromptAlert::textPrompt(std::string message, std::optional<std::string> detail,
                                            std::string text, std::string action) {
  // The action must stay the first button, as answer() accepts only firstButtonReturn.
  return {std::move(message), std::move(detail), {std::move(action), "Cancel"}, std::move(text), true};
}

std::optional<std::string> TextPromptAlert::answer(int64_t response) const {
  if (response != firstButtonReturn) return std::nullopt;
  // Returned as it stands, so a confirmed blank field gives an empty string.
  return field;
}

std::optional<std::string> TextPromptAlert::promptForText(std::string message,
                                                          std::optional<std::string> detail, std::string text,
                                                          std::string action, const Runner& runModal) {
  TextPromptAlert alert =
      textPrompt(std::move(message), std::move(detail), std::move(text), std::move(action));
  if (!runModal) return std::nullopt;
  const int64_t response = runModal(alert);
  return alert.answer(response);
}

}  // namespace orvane
