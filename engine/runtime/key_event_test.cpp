/*
 * Checks how a host's C record becomes a KeyEvent and how native key codes map to engine keys. The
 * conversion tests fill a record with values at or past the accepted limits and look at what is
 * masked, replaced or refused. The last test calls the key code lookup directly.
 */
#include "engine/runtime/key_event.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <cstring>

#include "engine/runtime/native_key_code.h"

namespace plinket::runtime {
namespace {

using input::Key;

TEST(KeyEventTest, FromTheHostsRecord) {
  // Bits 16 and up are cut: 0x30105 becomes 0x0105 and 0x10004 becomes 0x0004. An XKB keycode is
  // the evdev code plus 8.
  plinket_input_key_s key{.action = PLINKET_INPUT_ACTION_REPEAT,
                          .mods = 0x30105,  // shift, right alt and bits past the 16 read
                          .consumed_mods = 0x10004,
                          .keycode = KEY_A + 8,
                          .text = "\xc3\xa5",
                          .unshifted_codepoint = 'a',
                          .composing = true};
  Result<KeyEvent> event = key_event_from_c(key);
  ASSERT_TRUE(event);
  EXPECT_EQ(event->text, "\xc3\xa5");
  EXPECT_EQ(event->action, KeyAction::repeat);
  EXPECT_EQ(event->key, Key::key_a);
  EXPECT_EQ(event->unshifted_codepoint, uint32_t{'a'});
  EXPECT_EQ(event->mods, 0x0105);
  EXPECT_EQ(event->consumed_mods, 0x0004);
  // The side bit 0x0100 drops out of the binding modifiers, leaving shift 1 and alt 4.
  EXPECT_EQ(key_event_binding_mods(*event), input::kModShift | input::kModAlt);
  EXPECT_TRUE(event->composing);
}

// 0x200000 is the first codepoint turned into 0, and 0x1FFFFF the last one kept.
TEST(KeyEventTest, NullTextLargeCodepointsAndStrayBoolBits) {
  plinket_input_key_s key{
      .action = PLINKET_INPUT_ACTION_PRESS, .text = nullptr, .unshifted_codepoint = 0x200000};
  uint8_t two = 2;  // a C bool byte whose low bit is clear
  // Copied as a raw byte, because assigning 2 to a bool would store true.
  std::memcpy(&key.composing, &two, 1);
  Result<KeyEvent> event = key_event_from_c(key);
  ASSERT_TRUE(event);
  EXPECT_TRUE(event->text.empty());
  EXPECT_EQ(event->unshifted_codepoint, 0u);
  EXPECT_FALSE(event->composing);

  key.unshifted_codepoint = 0x1FFFFF;
  EXPECT_EQ(key_event_from_c(key)->unshifted_codepoint, 0x1FFFFFu);
}

TEST(KeyEventTest, AnUnknownActionIsAnError) {
  // One past repeat, the highest known action.
  plinket_input_key_s key{.action = 3};
  Result<KeyEvent> event = key_event_from_c(key);
  ASSERT_FALSE(event);
  EXPECT_EQ(event.error(), Error::InvalidValue);
}

TEST(KeyEventTest, NativeKeyCodes) {
  struct Case {
    uint32_t xkb;
    Key key;
  };
  // KEY_A without the 8 shows the offset at work: it lands on another key.
  const Case cases[] = {
      {KEY_ESC + 8, Key::escape},
      {KEY_1 + 8, Key::digit_1},
      {KEY_0 + 8, Key::digit_0},
      {KEY_GRAVE + 8, Key::backquote},
      {KEY_LEFTMETA + 8, Key::meta_left},
      {KEY_RIGHTALT + 8, Key::alt_right},
      {KEY_UP + 8, Key::arrow_up},
      {KEY_DELETE + 8, Key::delete_},
      {KEY_KP5 + 8, Key::numpad_5},
      {KEY_KPENTER + 8, Key::numpad_enter},
      {KEY_F1 + 8, Key::f1},
      {KEY_F24 + 8, Key::f24},
      {KEY_SYSRQ + 8, Key::print_screen},
      {KEY_COMPOSE + 8, Key::context_menu},
      // In the table without an engine key, or in no row at all.
      {KEY_102ND + 8, Key::unidentified},
      {KEY_VOLUMEUP + 8, Key::unidentified},
      {KEY_YEN + 8, Key::unidentified},
      {0, Key::unidentified},
      {KEY_A, Key::key_u},  // XKB 30 is evdev 22
      {255, Key::unidentified},
      {100000, Key::unidentified},
  };
  for (const Case& c : cases) EXPECT_EQ(native_key_code_key(c.xkb), c.key) << c.xkb;
}

}  // namespace
}  // namespace plinket::runtime
