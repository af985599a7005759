/*
 * Builds a one-line text question, shows it and turns the button chosen into the typed text or no
 * answer. The sheet, modal and runner paths all finish in answer(), after the edited text has been
 * put back into `field`.
 */
#include "OrvaneApp/ui/TextPromptAlert.h"

#include "platform/appkit/Alert.h"

namespace orvane {

TextPromptAlert TextPromptAlert::textPrompt(std::string message, std::optional<std::string> detail,
                                            std::string text, std::string action) {
  return {std::move(message), std::move(detail), {std::move(action), "Cancel"}, std::move(text), true};
}

std::optional<std::string> TextPromptAlert::answer(int64_t response) const {
  // An emptied field still answers, with an empty string; nullopt means that another button was
  // chosen.
  if (response != firstButtonReturn) return std::nullopt;
  return field;
}

std::optional<std::string> TextPromptAlert::promptForText(std::string message,
                                                          std::optional<std::string> detail, std::string text,
                                                          std::string action, const Runner& runModal) {
  TextPromptAlert alert =
      textPrompt(std::move(message), std::move(detail), std::move(text), std::move(action));
  if (!runModal) return std::nullopt;
  // The runner gets this alert by reference, so its edits to `field` are what answer() returns.
  const int64_t response = runModal(alert);
  return alert.answer(response);
}

platform::Alert TextPromptAlert::alert() const {
  platform::Alert out;
  out.messageText = message;
  out.informativeText = informative.value_or("");
  out.buttons = buttons;
  out.fieldText = field;
  if (!placeholder.empty()) out.fieldPlaceholder = placeholder;
  return out;
}

namespace {

// The desktop's alerts count buttons from 0; this model's responses from
// the first button's return.
int64_t response(size_t button) { return TextPromptAlert::firstButtonReturn + int64_t(button); }

}  // namespace

std::function<void()> TextPromptAlert::beginSheet(
    platform::Window& window, std::function<void(std::optional<std::string>)> done) const {
  // The callback owns a copy of the prompt, so this object may be gone before the sheet is
  // answered.
  return alert().beginSheet(window, [prompt = *this, done = std::move(done)](
                                        size_t button, const platform::Alert& answered) mutable {
    prompt.field = answered.fieldText.value_or("");
    done(prompt.answer(response(button)));
  });
}

std::optional<std::string> TextPromptAlert::runModal(platform::Window* parent) const {
  platform::Alert shown = alert();
  TextPromptAlert prompt = *this;
  const size_t button = shown.runModal(parent);
  // The edited text is read from `shown` after the modal run; this const prompt keeps its original
  // text.
  prompt.field = shown.fieldText.value_or("");
  return prompt.answer(response(button));
}

}  // namespace orvane
