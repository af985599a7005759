// The input method's side of keyboard input: a view that takes composed
// text implements TextInputClient, and an InputMethod interprets key-down
// events for it, committing text, setting or ending the composition, or
// naming a command. The plain input method commits what a key types and
// names every other key as a command; a desktop input method (or a test's)
// replaces it. The input method also knows the keyboard layout, so it can
// say what a key types under other modifiers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/appkit/Event.h"
#include "platform/appkit/Geometry.h"

namespace orvane::platform {

inline constexpr size_t kTextNotFound = static_cast<size_t>(-1);

struct TextRange {
  size_t location = 0;
  size_t length = 0;
  friend bool operator==(const TextRange&, const TextRange&) = default;
};

class TextInputClient {
 public:
  virtual ~TextInputClient() = default;
  virtual void insertText(std::string_view text) = 0;
  // `selected` is within the marked text; an empty text ends the composition.
  virtual void setMarkedText(std::string_view text, TextRange selected) = 0;
  virtual void unmarkText() = 0;
  virtual bool hasMarkedText() const = 0;
  virtual TextRange markedRange() const = 0;
  virtual TextRange selectedRange() const = 0;
  // Where the candidate window goes, in screen coordinates.
  virtual Rect firstRectForCharacterRange(TextRange range) = 0;
  virtual size_t characterIndexForPoint(Point) const { return kTextNotFound; }
  // A command the input system derived from a key ("insertNewline:").
  virtual void doCommand(std::string_view selector) = 0;
};

class InputMethod {
 public:
  virtual ~InputMethod() = default;
  virtual void interpretKeyEvent(const KeyEvent& event, TextInputClient& client);
  // What the key of `event` types with `modifierFlags` in place of its own.
  virtual std::string charactersFor(const KeyEvent& event, uint32_t modifierFlags) const;
  // What the key of `event` types unmodified in the first layout where it
  // types a Latin letter or digit, as desktop shortcuts work in any layout;
  // empty when none does.
  virtual std::string latinCharactersFor(const KeyEvent& event) const;

  // The plain method, used while no other is installed.
  static InputMethod& plain();
};

}  // namespace orvane::platform
