// The alert that asks for one line of text (a window's name, a page
// address, a workspace's or a pane's title or alias): a message, an
// optional detail, a field holding the current text, the action button and
// "Cancel". Shown as a sheet on a window or run modally as the desktop's
// message dialog, or run through a runner a test gives; each reads the
// field when the action is chosen.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

namespace platform {
class Alert;
class Window;
}  // namespace platform

struct TextPromptAlert {
  static constexpr int64_t firstButtonReturn = 1000;
  static constexpr double fieldWidth = 280;
  static constexpr double fieldHeight = 24;

  std::string message;
  std::optional<std::string> informative;  // unset without a detail
  std::vector<std::string> buttons;        // the action, then "Cancel"
  std::string field;                       // the text field's string
  bool fieldIsFirstResponder = true;
  std::string placeholder;  // shown while the field is empty; none when empty

  static TextPromptAlert textPrompt(std::string message, std::optional<std::string> detail, std::string text,
                                    std::string action);
  // The field's text for the first button, none for any other response.
  std::optional<std::string> answer(int64_t response) const;

  // Runs the alert modally (the runner may change the field) and answers.
  using Runner = std::function<int64_t(TextPromptAlert& alert)>;
  static std::optional<std::string> promptForText(std::string message, std::optional<std::string> detail,
                                                  std::string text, std::string action,
                                                  const Runner& runModal);

  // The desktop's alert, its first button the default and "Cancel" what
  // Escape answers.
  platform::Alert alert() const;
  // Attached to `window`; `done` gets answer() of the button chosen, later.
  // The result ends the sheet unanswered: `done` is then never called.
  std::function<void()> beginSheet(platform::Window& window,
                                   std::function<void(std::optional<std::string>)> done) const;
  // The desktop's alert run modally over `parent` (none for the key
  // window): answer() of the button chosen.
  std::optional<std::string> runModal(platform::Window* parent = nullptr) const;
};

}  // namespace orvane
