/*
 * Checks tui_key_matches with one table of hand-built keys, pairing reports that must match a
 * binding with near misses that must not.
 */
#include "engine/tui/tui_key.h"

#include <gtest/gtest.h>

namespace plinket::tui {
namespace {

// `codepoint` and `mods` are the binding asked for; `key` is what the terminal reported.
struct MatchCase {
  const char* name;
  TuiKey key;
  char32_t codepoint;
  uint8_t mods;
  bool matches;
};

TEST(TuiKeyMatches, AcrossReportingStyles) {
  constexpr uint8_t shift = TuiKeyMods::shift, alt = TuiKeyMods::alt, ctrl = TuiKeyMods::ctrl;
  constexpr uint8_t caps = TuiKeyMods::caps_lock, super = TuiKeyMods::super;
  // Key initialisers give the codepoint, the shifted codepoint, a field left empty here, the
  // modifiers and the text. For '1' with shift and text "!", the text branch drops shift from the
  // key, so "!" with no modifiers matches. Plain q matches super+q because that branch compares
  // only alt and ctrl. The surrogate case asks for a different codepoint than the key has, so the
  // exact comparison cannot decide it first.
  const MatchCase cases[] = {
      {"kitty ctrl+c", {'c', {}, {}, {ctrl}, {}}, 'c', ctrl, true},
      {"ctrl+c with caps lock", {'c', {}, {}, {ctrl | caps}, {}}, 'c', ctrl, true},
      {"plain c is not ctrl+c", {'c', {}, {}, {}, "c"}, 'c', ctrl, false},
      {"ctrl+shift+c is not ctrl+c", {'c', 'C', {}, {ctrl | shift}, {}}, 'c', ctrl, false},
      {"legacy capital A is shift+a", {'A', {}, {}, {}, "A"}, 'a', shift, true},
      {"legacy capital A with shift", {'A', {}, {}, {shift}, "A"}, 'a', shift, true},
      {"kitty shift+a", {'a', 'A', {}, {shift}, "A"}, 'a', shift, true},
      {"kitty shift+a as A", {'a', 'A', {}, {shift}, "A"}, 'A', 0, true},
      {"shifted codepoint needs shift", {'a', 'A', {}, {}, {}}, 'A', 0, false},
      {"text with alt", {'x', {}, {}, {alt}, "x"}, 'x', alt, true},
      {"text compares alt and ctrl only", {'q', {}, {}, {}, "q"}, 'q', super, true},
      {"escape", {tui_key::escape, {}, {}, {}, {}}, tui_key::escape, 0, true},
      {"escape with alt", {tui_key::escape, {}, {}, {alt}, {}}, tui_key::escape, 0, false},
      {"not a scalar value", {0xD800, {}, {}, {}, "\xed\xa0\x80"}, 0xD801, 0, false},
      {"text of another key", {'1', '!', {}, {shift}, "!"}, '!', 0, true},
      // Control bytes a terminal sends without the kitty protocol.
      {"legacy ctrl+/", {0x1F, {}, {}, {}, "\x1f"}, '/', ctrl, true},
      {"legacy ctrl+_", {0x1F, {}, {}, {}, "\x1f"}, '_', ctrl, true},
      {"legacy ctrl+\\", {0x1C, {}, {}, {}, "\x1c"}, '\\', ctrl, true},
      {"legacy ctrl+] is not ctrl+/", {0x1D, {}, {}, {}, "\x1d"}, '/', ctrl, false},
      {"legacy 0x1f is not a plain /", {0x1F, {}, {}, {}, "\x1f"}, '/', 0, false},
      {"legacy 0x1f is not alt+/", {0x1F, {}, {}, {}, "\x1f"}, '/', alt, false},
  };
  for (const MatchCase& c : cases) {
    // The name identifies the failing row, and EXPECT lets the remaining rows run.
    EXPECT_EQ(tui_key_matches(c.key, c.codepoint, c.mods), c.matches) << c.name;
  }
}

}  // namespace
}  // namespace plinket::tui
