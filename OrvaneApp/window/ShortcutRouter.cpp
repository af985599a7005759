/*
 * Turns a key event into a chord, asks the table for its action, then lets the responder's flags
 * change the outcome; no state is kept between keys.
 */
#include "OrvaneApp/window/ShortcutRouter.h"

#include <string_view>

#include "platform/appkit/Event.h"

namespace orvane {

namespace {

// The commands a text field's own keys do in it.
bool fieldKeepsKey(std::string_view action) {
  return action == "previousPrompt" || action == "nextPrompt" || action == "scrollBottom";
}

}  // namespace

ShortcutRouter::Decision ShortcutRouter::decide(const platform::KeyEvent& key, const Responder& responder,
                                                const platform::InputMethod& inputMethod) const {
  if (!actionFor) return {};
  platform::Event event;
  event.type = platform::EventType::keyDown;
  event.key = key;
  const auto chord = ShortcutChord::fromEvent(event, inputMethod);
  if (!chord) return {};
  std::optional<std::string> action = actionFor(*chord);
  if (!action) return {};
  if (*action == "undoClose" && (responder.isTextView || responder.inFocusedPreview))
    return {Decision::Kind::undo, std::move(*action)};
  // The table named an action, but none is returned, so the window does not consume the key and
  // the field gets it. In a terminal the same chord performs.
  if (responder.isTextView && fieldKeepsKey(*action)) return {};
  return {Decision::Kind::perform, std::move(*action)};
}

}  // namespace orvane
