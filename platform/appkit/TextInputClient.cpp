#include "platform/appkit/TextInputClient.h"

#include <cctype>

namespace orvane::platform {

namespace {

constexpr uint32_t kTypingFlags = kModifierShift | kModifierControl | kModifierOption | kModifierCommand;

bool typesText(std::string_view characters) {
  if (characters.empty()) return false;
  const auto first = static_cast<unsigned char>(characters.front());
  return first >= 0x20 && first != 0x7f;
}

}  // namespace

void InputMethod::interpretKeyEvent(const KeyEvent& event, TextInputClient& client) {
  // Command keys are commands, not text, as with the desktop's own method.
  if ((event.modifierFlags & kModifierCommand) == 0 && typesText(event.characters)) {
    client.insertText(event.characters);
    return;
  }
  client.doCommand("noop:");
}

// Without a layout, a key under other modifiers types what it types
// without any, with Shift applied to letters.
std::string InputMethod::charactersFor(const KeyEvent& event, uint32_t modifierFlags) const {
  if ((modifierFlags & kTypingFlags) == (event.modifierFlags & kTypingFlags)) return event.characters;
  std::string text = event.charactersIgnoringModifiers;
  const bool upper = ((modifierFlags & kModifierShift) != 0) != ((modifierFlags & kModifierCapsLock) != 0);
  if (upper) {
    for (char& c : text) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return text;
}

std::string InputMethod::latinCharactersFor(const KeyEvent& event) const {
  const std::string& text = event.charactersIgnoringModifiers;
  const bool latin = text.size() == 1 && std::isalnum(static_cast<unsigned char>(text[0]));
  return latin ? text : std::string();
}

InputMethod& InputMethod::plain() {
  static InputMethod method;
  return method;
}

}  // namespace orvane::platform
