// What a terminal window does with a key, decided once per key: the chord
// is built once and the user's shortcut table asked once. The table comes
// first; a chord it does not name goes on to the focused terminal's
// bindings the engine can perform, then the main menu's keys, each asked
// once. A text field keeps its prompt keys, and its own undo comes before
// Undo Close.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "OrvaneApp/settings/model/ShortcutChord.h"

namespace orvane {

namespace platform {
class InputMethod;
struct KeyEvent;
}  // namespace platform

class ShortcutRouter {
 public:
  // What the window's first responder is when the key comes.
  struct Responder {
    bool isTextView = false;        // a field editor
    bool inFocusedPreview = false;  // inside the focused preview's page
  };
  struct Decision {
    enum class Kind {
      none,     // no shortcut: the key goes on
      perform,  // the table's action runs
      undo,     // the responder's own undo, else the action where it has none
    };
    Kind kind = Kind::none;
    std::string action;
  };

  // The action the user's shortcut table gives a chord (their chords, else
  // the defaults); unset or none: no shortcut.
  std::function<std::optional<std::string>(const ShortcutChord&)> actionFor;

  Decision decide(const platform::KeyEvent& key, const Responder& responder,
                  const platform::InputMethod& inputMethod) const;
};

}  // namespace orvane
