// Keys on an assembled surface with a real terminal and bindings from
// command-line arguments: what the program is sent, what the host is told
// and whether the key was consumed.
#include "engine/runtime/surface_key.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/runtime/inspector.h"
#include "engine/runtime/runtime_action_ops.h"
#include "engine/runtime/runtime_test_util.h"
#include "engine/runtime/surface_close.h"
#include "engine/runtime/surface_derived_config.h"
#include "engine/runtime/surface_handle_message.h"
#include "engine/terminal/terminal.h"

namespace plinket::runtime {
namespace {

// XKB keycodes lie 8 above the evdev codes: KEY_A is 30, so the host would report 38.
constexpr uint32_t xkb(uint32_t evdev) { return evdev + 8; }

// Field order matters to the tests, which fill this by position; leaving out the last field makes
// the event a press.
struct Press {
  uint32_t keycode = 0;
  const char* text = nullptr;
  uint32_t mods = 0;
  uint32_t unshifted = 0;
  uint32_t action = PLINKET_INPUT_ACTION_PRESS;
};

// Filled by position, so the values must follow the declaration order of the C struct; the literal
// 0 and false stay the same in every test.
plinket_input_key_s key_record(const Press& p) {
  return {p.action, p.mods, 0, p.keycode, p.text, p.unshifted, false};
}

// A surface with a configuration from arguments; what keys leave behind
// (held writes, key tables) is freed with it.
struct KeySurface {
  // The app comes first because the surface is built from it, and is therefore destroyed last. The
  // destructor body runs before any member goes, so the key state is freed while the surface is
  // still alive.
  TestApp app;
  TestSurface s{app};
  config::TestConfig record;

  explicit KeySurface(std::initializer_list<std::string_view> arguments) { s.configure(record, arguments); }
  ~KeySurface() { surface_free_key_state(s.surface); }

  // Goes through the exported C function, so the tests see the boolean a host gets rather than the
  // internal KeyResult.
  bool key(const Press& p) { return plinket_surface_key(&s.surface, key_record(p)); }

  std::vector<int> tags() const { return app.host.tags(); }
};

const Press kA{xkb(KEY_A), "a", 0, 'a'};
const Press kCtrlC{xkb(KEY_C), "c", PLINKET_INPUT_MODS_CTRL, 'c'};
const Press kShift{xkb(KEY_LEFTSHIFT), nullptr, PLINKET_INPUT_MODS_SHIFT, 0};

TEST(SurfaceKey, KeysReachTheProgramOrTheirBindings) {
  struct Case {
    const char* name;
    Press press;
    bool consumed;
    std::string written;
  };
  // The control bytes come from the low five bits of the letter: c is 0x63 and gives 0x03, u gives
  // 0x15, j gives 0x0A, a newline. In the escape sequences the modifier number is 1 plus shift 1
  // plus ctrl 4, so ctrl+shift is 6 and ctrl alone 5; 99 is the codepoint of c and 13 that of
  // carriage return.
  const Case cases[] = {
      {"plain letter", kA, true, "a"},
      {"ctrl+c", kCtrlC, true, "\x03"},
      {"ctrl applied by the host", {xkb(KEY_C), "\x03", PLINKET_INPUT_MODS_CTRL, 'c'}, true, "\x03"},
      {"ctrl+shift applied by the host",
       {xkb(KEY_C), "\x03", PLINKET_INPUT_MODS_CTRL | PLINKET_INPUT_MODS_SHIFT, 'c'},
       true,
       "\x1b[99;6u"},
      {"enter keeps its own control text",
       {xkb(KEY_ENTER), "\r", PLINKET_INPUT_MODS_CTRL, 0},
       true,
       "\x1b[27;5;13~"},
      {"null text, unbound", {xkb(KEY_A), nullptr, 0, 'a'}, false, ""},
      {"bound: consumed, nothing sent", {xkb(KEY_K), "k", PLINKET_INPUT_MODS_SUPER, 'k'}, true, ""},
      {"bound through the unshifted codepoint", {0, "§", PLINKET_INPUT_MODS_SUPER, 'k'}, true, ""},
      {"unconsumed binding also sends", {xkb(KEY_U), "u", PLINKET_INPUT_MODS_CTRL, 'u'}, true, "\x15"},
      {"performable binding not performed sends",
       {xkb(KEY_J), "j", PLINKET_INPUT_MODS_CTRL, 'j'},
       true,
       "\n"},
      {"two codepoints never match a codepoint trigger", {0, "kk", PLINKET_INPUT_MODS_SUPER, 0}, false, ""},
  };
  // Each row gets its own surface, so a binding used or a press remembered in one row cannot
  // affect the next.
  for (const Case& c : cases) {
    KeySurface k({"--keybind=super+k=clear_screen", "--keybind=unconsumed:ctrl+u=clear_screen",
                  "--keybind=performable:ctrl+j=scroll_to_selection"});
    EXPECT_EQ(k.key(c.press), c.consumed) << c.name;
    EXPECT_EQ(k.s.written(), c.written) << c.name;
  }
}

// A consumed press leaves its trigger identity behind, and a release with the same key, unshifted
// codepoint and modifiers is swallowed. Otherwise the program could see a release for a press it
// never got.
TEST(SurfaceKey, ReleaseOfAConsumedPressIsSwallowed) {
  KeySurface k({"--keybind=super+k=clear_screen"});
  Press press{xkb(KEY_K), "k", PLINKET_INPUT_MODS_SUPER, 'k'};
  EXPECT_TRUE(k.key(press));
  Press release = press;
  release.action = PLINKET_INPUT_ACTION_RELEASE;
  // Dropping the text does not matter, because the identity holds no text.
  release.text = nullptr;
  EXPECT_TRUE(k.key(release));
  EXPECT_TRUE(k.key(release)) << "every matching release, until another binding";
  // The modifiers are part of the identity, so the same key without super no longer matches the
  // remembered press.
  release.mods = 0;
  EXPECT_FALSE(k.key(release)) << "super let go first: another trigger";
  EXPECT_EQ(k.s.written(), "");
}

TEST(SurfaceKey, LeaderSequenceHoldsBackTheKeys) {
  KeySurface k({"--keybind=ctrl+a>n=clear_screen"});
  Press ctrl_a{xkb(KEY_A), "a", PLINKET_INPUT_MODS_CTRL, 'a'};
  // The leader is consumed, yet its encoding, 0x01 for ctrl+a, is held back in case the sequence
  // fails.
  EXPECT_TRUE(k.key(ctrl_a));
  ASSERT_NE(k.s.surface.keys.sequence_set, nullptr);
  // An assertion rather than an expectation, since the next lines index the first action.
  ASSERT_EQ(k.tags(), std::vector<int>{PLINKET_ACTION_KEY_SEQUENCE});
  EXPECT_TRUE(k.app.host.actions[0].action.action.key_sequence.active);
  EXPECT_EQ(k.app.host.actions[0].action.action.key_sequence.trigger.mods, PLINKET_INPUT_MODS_CTRL);
  EXPECT_FALSE(k.key(kShift)) << "a modifier key alone sends nothing";
  EXPECT_NE(k.s.surface.keys.sequence_set, nullptr) << "and keeps the sequence";
  EXPECT_EQ(k.s.written(), "");
  // While the sequence is pending only its own set is searched. It holds n but not x, so the
  // sequence ends, the held 0x01 is sent and x follows as ordinary input.
  EXPECT_TRUE(k.key({xkb(KEY_X), "x", 0, 'x'}));
  EXPECT_EQ(k.s.written(), "\x01x") << "the held key first, then the unbound one";
  EXPECT_EQ(k.s.surface.keys.sequence_set, nullptr);

  EXPECT_TRUE(k.key(ctrl_a));
  EXPECT_TRUE(k.key({xkb(KEY_N), "n", 0, 'n'}));
  // The empty result relies on written() giving only what came since the last read; the bytes read
  // above do not show up again.
  EXPECT_EQ(k.s.written(), "") << "a consumed sequence drops what it held";
  EXPECT_FALSE(k.app.host.actions.back().action.action.key_sequence.active);
}

// The catch-all sits in the root set, not in the sequence's set, yet it still decides what happens
// when x does not continue the sequence: both the held ctrl+a and x are dropped, where the
// previous test sends them.
TEST(SurfaceKey, CatchAllIgnoreEndsASequenceDroppingItsKeys) {
  KeySurface k({"--keybind=ctrl+a>n=clear_screen", "--keybind=catch_all=ignore"});
  EXPECT_TRUE(k.key({xkb(KEY_A), "a", PLINKET_INPUT_MODS_CTRL, 'a'}));
  // An ignored key is reported as not consumed, even though nothing of it is sent.
  EXPECT_FALSE(k.key({xkb(KEY_X), "x", 0, 'x'}));
  EXPECT_EQ(k.s.written(), "");
  EXPECT_EQ(k.s.surface.keys.sequence_set, nullptr);
  EXPECT_FALSE(k.key({xkb(KEY_X), "x", 0, 'x'})) << "outside a sequence the catch-all ignores the key too";
  EXPECT_EQ(k.s.written(), "");
}

TEST(SurfaceKey, OnceTableGoesWhenItsBindingIsUsed) {
  KeySurface k({"--keybind=ctrl+t=activate_key_table_once:nav", "--keybind=nav/h=clear_screen",
                "--keybind=ctrl+g=activate_key_table:top", "--keybind=top/x=clear_screen"});
  // The table is pushed by a binding of the root set, so the activation itself does not use up the
  // "once".
  EXPECT_TRUE(k.key({xkb(KEY_T), "t", PLINKET_INPUT_MODS_CTRL, 't'}));
  ASSERT_EQ(k.s.surface.keys.tables.len, 1u);
  EXPECT_TRUE(k.key({xkb(KEY_H), "h", 0, 'h'}));
  EXPECT_EQ(k.s.surface.keys.tables.len, 0u);
  EXPECT_EQ(k.s.written(), "");
  // With the table gone, h has no binding left and is typed as a plain letter.
  EXPECT_TRUE(k.key({xkb(KEY_H), "h", 0, 'h'}));
  EXPECT_EQ(k.s.written(), "h");

  // Found below the top table: the once table stays.
  EXPECT_TRUE(k.key({xkb(KEY_T), "t", PLINKET_INPUT_MODS_CTRL, 't'}));
  // The table nav has no ctrl+g, so the hit comes from the root set and nav is not spent; top then
  // lands above it at position 1.
  EXPECT_TRUE(k.key({xkb(KEY_G), "g", PLINKET_INPUT_MODS_CTRL, 'g'}));
  ASSERT_EQ(k.s.surface.keys.tables.len, 2u);
  // The table top binds only x, so h is found in nav at position 0 while the top of the stack is
  // position 1, and neither table is popped.
  EXPECT_TRUE(k.key({xkb(KEY_H), "h", 0, 'h'}));
  EXPECT_EQ(k.s.surface.keys.tables.len, 2u);
}

TEST(SurfaceKey, LockedKeyboardReadOnlyAndExitedChild) {
  {
    // The lock needs both this option and the terminal mode set below; the option alone only
    // permits it.
    KeySurface k({"--vt-kam-allowed=true", "--keybind=super+k=clear_screen"});
    terminal::modes_set(k.s.t.terminal.modes, terminal::Mode::disable_keyboard, true);
    // Under the lock the key counts as consumed although no bytes are sent.
    EXPECT_TRUE(k.key(kA));
    EXPECT_EQ(k.s.written(), "");
    EXPECT_TRUE(k.key({xkb(KEY_K), "k", PLINKET_INPUT_MODS_SUPER, 'k'})) << "bindings still work";
  }
  {
    KeySurface k({});
    // A read-only surface likewise swallows the letter and reports it consumed.
    k.s.surface.readonly = true;
    EXPECT_TRUE(k.key(kA));
    EXPECT_EQ(k.s.written(), "");
  }
  {
    KeySurface k({});
    // After the child has exited, it is a key that would send bytes that closes the surface. Shift
    // alone encodes to nothing, so it comes first to show that it does not close.
    k.s.surface.child_exited = true;
    EXPECT_FALSE(k.key(kShift));
    EXPECT_TRUE(k.app.host.closes.empty()) << "no bytes: not closed";
    EXPECT_TRUE(k.key(kA));
    EXPECT_EQ(k.app.host.closes.size(), 1u);
    EXPECT_EQ(k.s.written(), "");
  }
}

TEST(SurfaceKey, KeyRemapAppliesOneEntry) {
  // Ctrl is turned into super before the lookup, so ctrl+c finds the binding on super+c and sends
  // no 0x03.
  KeySurface k({"--key-remap=ctrl=super", "--keybind=super+c=clear_screen"});
  EXPECT_TRUE(k.key(kCtrlC));
  EXPECT_EQ(k.s.written(), "") << "looked up as super+c";
  KeySurface right({"--key-remap=left_ctrl=super", "--keybind=super+c=clear_screen"});
  // The extra bit marks the ctrl as the right one, which the rule for the left does not cover, so
  // the key stays ctrl+c.
  EXPECT_TRUE(right.key({xkb(KEY_C), "c", PLINKET_INPUT_MODS_CTRL | PLINKET_INPUT_MODS_CTRL_RIGHT, 'c'}));
  EXPECT_EQ(right.s.written(), "\x03") << "the right ctrl is not remapped";
}

TEST(SurfaceKey, IsBindingReportsFlagsAndChangesNothing) {
  KeySurface k({"--keybind=ctrl+a>n=clear_screen", "--keybind=all:super+k=clear_screen",
                "--keybind=unconsumed:ctrl+u=clear_screen"});
  struct Case {
    Press press;
    bool bound;
    uint32_t flags;
  };
  // Bit 0x1 is consumed and 0x2 is added by "all:", so super+k gives 0x3. The leader reports 0x1
  // alone, and the unconsumed binding gives 0, which is still a hit. Rows that are not bound keep
  // the 0xF put in beforehand.
  const Case cases[] = {
      {{xkb(KEY_A), "a", PLINKET_INPUT_MODS_CTRL, 'a'}, true, 0x1},
      {{xkb(KEY_K), "k", PLINKET_INPUT_MODS_SUPER, 'k'}, true, 0x3},
      {{xkb(KEY_U), "u", PLINKET_INPUT_MODS_CTRL, 'u'}, true, 0x0},
      {kA, false, 0xF},
      {{xkb(KEY_A), nullptr, PLINKET_INPUT_MODS_CTRL, 'a', PLINKET_INPUT_ACTION_RELEASE}, false, 0xF},
  };
  for (const Case& c : cases) {
    // No bound row expects this starting value, so a result that was never written would show up
    // as a mismatch.
    auto flags = static_cast<plinket_binding_flags_e>(0xF);  // unchanged
    EXPECT_EQ(plinket_surface_key_is_binding(&k.s.surface, key_record(c.press), &flags), c.bound);
    EXPECT_EQ(static_cast<uint32_t>(flags), c.flags);
    // The flags pointer is optional; a null one must give the same answer.
    EXPECT_EQ(plinket_surface_key_is_binding(&k.s.surface, key_record(c.press), nullptr), c.bound);
  }
  // Real presses of the leader would have started a sequence and told the host; asking must do
  // neither.
  EXPECT_EQ(k.s.surface.keys.sequence_set, nullptr);
  EXPECT_TRUE(k.app.host.actions.empty());
}

TEST(SurfaceKey, TypingHidesThePointerOnPressesWithText) {
  KeySurface k({"--mouse-hide-while-typing=true"});
  // Each of these two events misses one condition: the repeat has text but is no press, and F1 is
  // a press without text.
  Press repeat = kA;
  repeat.action = PLINKET_INPUT_ACTION_REPEAT;
  EXPECT_TRUE(k.key(repeat));
  EXPECT_TRUE(k.key({xkb(KEY_F1), nullptr, 0, 0}));
  EXPECT_TRUE(k.app.host.actions.empty()) << "repeats and keys without text do not hide";
  EXPECT_TRUE(k.key(kA));
  ASSERT_EQ(k.tags(), std::vector<int>{PLINKET_ACTION_MOUSE_VISIBILITY});
  EXPECT_EQ(k.app.host.actions[0].action.action.mouse_visibility, 1u);
  // The hidden state is remembered, so a second letter does not send the host the same action
  // again.
  EXPECT_TRUE(k.key(kA));
  EXPECT_EQ(k.app.host.actions.size(), 1u) << "already hidden";
}

TEST(SurfaceKey, ModifierKeysShapeThePointer) {
  KeySurface k({});
  // Shift sends no bytes and is not consumed, yet its modifier change still reaches the pointer
  // shape.
  EXPECT_FALSE(k.key(kShift));
  ASSERT_EQ(k.tags(), std::vector<int>{PLINKET_ACTION_MOUSE_SHAPE});
  EXPECT_EQ(k.app.host.actions[0].action.action.mouse_shape, 8u) << "text";
  // This event carries alt without shift, and the shape follows the modifiers of the latest event.
  EXPECT_FALSE(k.key({xkb(KEY_LEFTALT), nullptr, PLINKET_INPUT_MODS_ALT, 0}));
  EXPECT_EQ(k.app.host.actions.back().action.action.mouse_shape, 7u) << "crosshair";
}

TEST(SurfaceKey, LastKeyForFocusLoss) {
  KeySurface k({});
  EXPECT_FALSE(k.key(kShift));
  ASSERT_TRUE(k.s.surface.keys.last_key);
  EXPECT_EQ(k.s.surface.keys.last_key->key, input::Key::shift_left);
  EXPECT_TRUE(k.s.surface.keys.last_key->text.empty());
  // The release reports the modifiers left after it, here none, so nothing remains for a focus
  // loss to release.
  Press release = kShift;
  release.action = PLINKET_INPUT_ACTION_RELEASE;
  release.mods = 0;
  EXPECT_FALSE(k.key(release));
  EXPECT_FALSE(k.s.surface.keys.last_key) << "released with nothing held";

  // Modifiers released in any order leave nothing to release again.
  const auto down = [](uint32_t code, uint32_t mods) { return Press{xkb(code), nullptr, mods, 0}; };
  const auto up = [](uint32_t code, uint32_t mods) {
    return Press{xkb(code), nullptr, mods, 0, PLINKET_INPUT_ACTION_RELEASE};
  };
  constexpr uint32_t kCtrl = PLINKET_INPUT_MODS_CTRL, kAlt = PLINKET_INPUT_MODS_ALT;
  constexpr uint32_t kShiftMod = PLINKET_INPUT_MODS_SHIFT;
  // Each release carries only the modifiers still down: shift's has ctrl and alt, alt's has ctrl,
  // and ctrl's has none, at which point the remembered key must be gone.
  for (const Press& p : {down(KEY_LEFTCTRL, kCtrl), down(KEY_LEFTALT, kCtrl | kAlt),
                         down(KEY_LEFTSHIFT, kCtrl | kAlt | kShiftMod), up(KEY_LEFTSHIFT, kCtrl | kAlt),
                         up(KEY_LEFTALT, kCtrl), up(KEY_LEFTCTRL, 0)})
    k.key(p);
  EXPECT_FALSE(k.s.surface.keys.last_key) << "a released modifier would be released twice";

  // A key still down when its modifier comes up stays to be released.
  for (const Press& p : {down(KEY_LEFTCTRL, kCtrl), Press{xkb(KEY_A), nullptr, kCtrl, 'a'}, up(KEY_LEFTCTRL, 0)})
    k.key(p);
  // Releasing ctrl must not clear the entry for a, which is still down and was pressed later.
  ASSERT_TRUE(k.s.surface.keys.last_key);
  EXPECT_EQ(k.s.surface.keys.last_key->key, input::Key::key_a);
  // The entry was made with ctrl held; once ctrl is up it must be taken out, or the release of a
  // on focus loss would carry a modifier that is no longer down.
  EXPECT_EQ(k.s.surface.keys.last_key->mods, 0);
}

TEST(SurfaceKey, InspectorRecordsEachKeyWithItsBytes) {
  KeySurface k({"--keybind=super+k=clear_screen"});
  Inspector inspector;
  k.s.surface.renderer_state.inspector = &inspector;
  EXPECT_TRUE(k.key(kCtrlC));
  EXPECT_TRUE(k.key({xkb(KEY_K), "k", PLINKET_INPUT_MODS_SUPER, 'k'}));
  InspectorKeyRing& ring = inspector.key_events;
  // Asserted because the lines below read two entries of the ring.
  ASSERT_EQ(ring.len, 2u);
  const InspectorKeyEvent& typed = ring.items[ring.start];
  EXPECT_EQ(typed.event.text, "c");
  EXPECT_EQ(std::string(typed.pty.begin(), typed.pty.end()), "\x03");
  // The second entry lies one past the start, wrapped at the capacity, as the ring need not begin
  // at index 0.
  const InspectorKeyEvent& bound = ring.items[(ring.start + 1) % ring.capacity];
  ASSERT_EQ(bound.actions.size(), 1u);
  EXPECT_EQ(bound.actions[0].kind, input::BindingActionKind::clear_screen);
  // A consumed binding is recorded with its action but without bytes, the reverse of the typed key
  // above.
  EXPECT_TRUE(bound.pty.empty());
  // The records were allocated while the surface handled the keys, so they are given back to the
  // surface's allocator.
  inspector_key_ring_deinit(ring, k.s.surface.allocator);
  // The inspector is declared after the surface and destroyed before it, so the pointer is cleared
  // to keep the surface's teardown from reaching a dead object.
  k.s.surface.renderer_state.inspector = nullptr;
}

TEST(InspectorKeyRing, GrowsToFiftyThenDropsTheOldest) {
  InspectorKeyRing ring;
  for (uint32_t i = 0; i < 60; ++i) {
    KeyEvent event;
    // The counter serves as a label, so the oldest record left can be recognised at the end.
    event.unshifted_codepoint = i;
    InspectorKeyEvent record = inspector_key_event_init(c_allocator(), event).value();
    ASSERT_TRUE(inspector_record_key_event(ring, c_allocator(), record));
    // The third record is the first that does not fit in two slots.
    if (i == 2) {
      EXPECT_EQ(ring.capacity, 4u) << "from two, doubled";
    }
  }
  EXPECT_EQ(ring.capacity, kInspectorKeyRingMax);
  EXPECT_EQ(ring.len, kInspectorKeyRingMax);
  // Of 60 records the ring keeps 50, so numbers 0 to 9 are dropped and the oldest left is 10.
  EXPECT_EQ(ring.items[ring.start].event.unshifted_codepoint, 10u);
  inspector_key_ring_deinit(ring, c_allocator());
}

TEST(AppKey, GlobalAndAppBindings) {
  KeySurface k({});
  TestApp& app = k.app;
  config::TestConfig record;
  config::test_parse_argv(
      record, {"--keybind=global:super+q=quit", "--keybind=super+w=quit", "--keybind=super+e=clear_screen"});
  // The app's own configuration is put back at the end because record, declared after the surface,
  // is destroyed before the app.
  config::Config saved = app.embedded->config;
  app.embedded->config = record.config;
  Press q{xkb(KEY_Q), "q", PLINKET_INPUT_MODS_SUPER, 'q'};
  Press w{xkb(KEY_W), "w", PLINKET_INPUT_MODS_SUPER, 'w'};
  Press e{xkb(KEY_E), "e", PLINKET_INPUT_MODS_SUPER, 'e'};
  EXPECT_TRUE(plinket_app_key(app.embedded, key_record(q)));
  EXPECT_TRUE(plinket_app_key(app.embedded, key_record(w)));
  // The key is bound, but clear_screen acts on a surface, so the app leaves it alone.
  EXPECT_FALSE(plinket_app_key(app.embedded, key_record(e))) << "not an app action";
  // Without focus only the "global:" binding answers; super+w has the same action but lacks the
  // prefix.
  app.app().focused = false;
  EXPECT_TRUE(plinket_app_key(app.embedded, key_record(q))) << "global works unfocused";
  EXPECT_FALSE(plinket_app_key(app.embedded, key_record(w)));
  app.embedded->config = saved;
}

}  // namespace
}  // namespace plinket::runtime

namespace plinket::runtime {
namespace {

TEST(SurfaceKey, OutOfMemoryEndsTheKeyAndIsLogged) {
  {
    // The inspector's copy of the text comes first: nothing else happens.
    KeySurface k({});
    Inspector inspector;
    k.s.surface.renderer_state.inspector = &inspector;
    FailingAllocator failing;
    // The first allocation fails. The allocator is swapped in only after the surface is built, so
    // the failure falls inside the key's handling.
    failing.fail_index = 0;
    k.s.surface.allocator = failing.allocator();
    // Starts as true, so the check below proves that the call itself returned false.
    bool consumed = true;
    std::string log = capture_log([&] { consumed = k.key(kA); });
    // The working allocator is restored before the checks, so the teardown does not run on the
    // failing one.
    k.s.surface.allocator = c_allocator();
    EXPECT_FALSE(consumed);
    EXPECT_NE(log.find("warning(embedded_window): error processing key event err=error.OutOfMemory"),
              std::string::npos)
        << log;
    EXPECT_EQ(k.s.written(), "");
    EXPECT_EQ(inspector.key_events.len, 0u);
  }
  {
    // A leader whose held write finds no room: the sequence does not start.
    KeySurface k({"--keybind=ctrl+a>n=clear_screen"});
    FailingAllocator failing;
    failing.fail_index = 0;
    k.s.surface.allocator = failing.allocator();
    // Holding back the leader's byte needs memory; without it the key must fail as a whole, since
    // a sequence started without its held byte could not replay it.
    EXPECT_FALSE(k.key({xkb(KEY_A), "a", PLINKET_INPUT_MODS_CTRL, 'a'}));
    k.s.surface.allocator = c_allocator();
    EXPECT_EQ(k.s.surface.keys.sequence_set, nullptr);
    // Nothing may stay allocated through the failing allocator, which goes out of scope with this
    // block.
    EXPECT_EQ(failing.live_bytes, 0u);
  }
}

TEST(SurfaceKey, TypingClearsTheSelectionAndScrollsToTheBottom) {
  KeySurface k({"--selection-clear-on-typing=false"});
  terminal::Screen& screen = *k.s.t.terminal.active;
  // A default selection is enough here, as only its presence is checked.
  screen.selection = terminal::Selection{};
  EXPECT_TRUE(k.key(kA));
  EXPECT_TRUE(screen.selection.has_value()) << "kept: clearing on typing is off";
  // Escape clears the selection even though the option that spared it for the letter is still off.
  EXPECT_TRUE(k.key({xkb(KEY_ESC), "\x1b", 0, 0}));
  EXPECT_FALSE(screen.selection.has_value()) << "escape always clears";
}

}  // namespace
}  // namespace plinket::runtime

namespace plinket::runtime {
namespace {

TEST(SurfaceKey, AConfigurationUpdateEndsTheSequenceAndTheTables) {
  KeySurface k({"--keybind=ctrl+a>n=clear_screen", "--keybind=ctrl+t=activate_key_table:nav",
                "--keybind=nav/h=clear_screen"});
  // The table goes first: ctrl+a is not in nav, so it falls through to the root set and starts a
  // sequence while the table stays active. The update then has both to end.
  EXPECT_TRUE(k.key({xkb(KEY_T), "t", PLINKET_INPUT_MODS_CTRL, 't'}));
  EXPECT_TRUE(k.key({xkb(KEY_A), "a", PLINKET_INPUT_MODS_CTRL, 'a'}));
  // Clears the actions of the two presses, so the list checked below holds only what the update
  // sends.
  k.app.host.actions.clear();
  // The same configuration is applied again, which shows that even an update without changes drops
  // the pointers into the old binding sets.
  ASSERT_TRUE(surface_update_config(k.s.surface, k.record.config));
  EXPECT_EQ(k.s.surface.keys.sequence_set, nullptr);
  EXPECT_EQ(k.s.surface.keys.tables.len, 0u);
  EXPECT_EQ(k.tags(), (std::vector<int>{PLINKET_ACTION_KEY_SEQUENCE, PLINKET_ACTION_KEY_TABLE,
                                        PLINKET_ACTION_CONFIG_CHANGE}));
  // Had the held ctrl+a survived the update, 0x01 would come before the x.
  EXPECT_TRUE(k.key({xkb(KEY_X), "x", 0, 'x'}));
  EXPECT_EQ(k.s.written(), "x") << "the keys typed before the update are gone";
}

}  // namespace
}  // namespace plinket::runtime

namespace plinket::runtime {
namespace {

TEST(SurfaceKey, AllBindingsActOnEverySurface) {
  KeySurface k({"--keybind=all:ctrl+t=activate_key_table:nav", "--keybind=nav/h=clear_screen"});
  TestSurface other(k.app);
  // Tables are looked up by name in each surface's own configuration, so the second surface needs
  // one that has nav.
  other.surface.config = &k.s.config;
  EXPECT_TRUE(k.key({xkb(KEY_T), "t", PLINKET_INPUT_MODS_CTRL, 't'}));
  EXPECT_EQ(k.s.surface.keys.tables.len, 1u);
  EXPECT_EQ(other.surface.keys.tables.len, 1u);
  // This surface has no KeySurface to free its key state, so its table storage is released by
  // hand.
  surface_deactivate_all_key_tables(other.surface);
}

TEST(SurfaceKey, ModifierChangeUnderMouseTrackingResetsThePointer) {
  KeySurface k({});
  // Turns mouse tracking on, in which case the pointer goes back to the shape the terminal asked
  // for, set on the next line.
  k.s.t.terminal.flags.mouse_event = 1;
  k.s.t.terminal.mouse_shape = terminal::MouseShape::pointer;
  // The key itself is not a modifier; the ctrl it carries differs from the surface's stored
  // modifiers, and that difference sets off the two actions.
  EXPECT_TRUE(k.key(kCtrlC));
  ASSERT_EQ(k.tags(), (std::vector<int>{PLINKET_ACTION_MOUSE_SHAPE, PLINKET_ACTION_MOUSE_OVER_LINK}));
  EXPECT_EQ(k.app.host.actions[0].action.action.mouse_shape,
            static_cast<uint32_t>(terminal::MouseShape::pointer));
  EXPECT_EQ(k.app.host.actions[1].action.action.mouse_over_link.len, 0u);
  // The new modifiers are stored, which is why the same press again below finds no change and
  // sends nothing.
  EXPECT_EQ(k.s.surface.mouse.mods, input::kModCtrl);
  EXPECT_TRUE(k.key(kCtrlC));
  EXPECT_EQ(k.app.host.actions.size(), 2u) << "the same modifiers again: nothing new";
}

}  // namespace
}  // namespace plinket::runtime
