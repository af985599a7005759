/*
 * Runs decide over a list of keys and responder flags, using a small shortcut table of its own
 * that counts its lookups. Every row checks the decision's kind and that the table was asked
 * exactly once, whether or not it named an action.
 */
#include "OrvaneApp/window/ShortcutRouter.h"

#include <gtest/gtest.h>

#include "platform/appkit/Event.h"
#include "platform/appkit/TextInputClient.h"

namespace orvane {
namespace {

using RouteKind = ShortcutRouter::Decision::Kind;

// The user's table: Super-Z undoes a close, Super-Up goes to the previous
// prompt, Super-N opens a window; XKB's key codes of z, n and Up.
ShortcutRouter router(int& asked) {
  ShortcutRouter r;
  // The lambda keeps a reference to the caller's counter, so the counter must outlive the router;
  // the loop below declares it first.
  r.actionFor = [&asked](const ShortcutChord& chord) -> std::optional<std::string> {
    ++asked;
    if (!chord.has(ShortcutChord::command)) return std::nullopt;
    if (chord.key == "z") return "undoClose";
    if (chord.key == "n") return "newWindow";
    if (chord.key == "up") return "previousPrompt";
    return std::nullopt;
  };
  return r;
}

TEST(ShortcutRouter, TheTableDecidesOnceAndAFieldKeepsItsOwnKeys) {
  const platform::KeyEvent undo{52, "z", "z", platform::kModifierCommand};
  const platform::KeyEvent window{57, "n", "n", platform::kModifierCommand};
  // No characters are given here, so the chord's name "up" has to come from the key code.
  const platform::KeyEvent prompt{111, "", "", platform::kModifierCommand};
  // The same key as window but without Command, so only the modifier separates the two.
  const platform::KeyEvent plain{57, "n", "n"};
  struct Case {
    const char* name;
    platform::KeyEvent key;
    ShortcutRouter::Responder responder;
    RouteKind kind;
  } cases[] = {
      {"a table chord in a terminal", window, {}, RouteKind::perform},
      {"undo close in a terminal", undo, {}, RouteKind::perform},
      {"undo close in a field: the field's undo first", undo, {true, false}, RouteKind::undo},
      {"undo close in a preview's page", undo, {false, true}, RouteKind::undo},
      {"a prompt key in a field stays the field's", prompt, {true, false}, RouteKind::none},
      {"a prompt key in a terminal", prompt, {}, RouteKind::perform},
      {"a chord the table lacks", plain, {}, RouteKind::none},
  };
  for (const Case& c : cases) {
    int asked = 0;
    const ShortcutRouter r = router(asked);
    const ShortcutRouter::Decision d = r.decide(c.key, c.responder, platform::InputMethod::plain());
    EXPECT_EQ(d.kind, c.kind) << c.name;
    EXPECT_EQ(asked, 1) << c.name;
  }
  // A missing table must be caught before the lookup, as calling an empty std::function throws.
  EXPECT_EQ(ShortcutRouter{}.decide(window, {}, platform::InputMethod::plain()).kind, RouteKind::none)
      << "no table: no shortcut";
}

}  // namespace
}  // namespace orvane
