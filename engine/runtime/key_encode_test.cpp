/*
 * Checks the layer above the single encoders: the choice between legacy and kitty, the packing of
 * the bytes into a termio message, and the options read from a terminal. The message tests share a
 * fixture whose allocator counts and can fail, so they can tell inline messages from allocated
 * ones and notice leaks. The option tests build a terminal, change its modes and compare the
 * options before and after.
 */
#include "engine/runtime/key_encode.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/failing_allocator.h"
#include "engine/runtime/io_mailbox.h"
#include "engine/runtime/key_encode_test_util.h"
#include "engine/terminal/terminal.h"

namespace plinket::runtime {
namespace {

using input::Key;
using termio::TermioMessage;
using termio::TermioMessageTag;

// Copies the bytes out, so the string stays valid after the message is released. A tag other than
// write_inline is read as OwnedBytes, so only write messages may be passed.
std::string message_bytes(const TermioMessage& message) {
  if (message.tag == TermioMessageTag::write_inline) {
    std::span<const uint8_t> bytes = termio::termio_message_inline_bytes(message);
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
  }
  auto owned = termio::termio_message_payload<termio::OwnedBytes>(message);
  return {reinterpret_cast<const char*>(owned.ptr), owned.len};
}

// Escape tells the encoders apart: a bare 0x1b from the legacy one, CSI 27u once a kitty flag is
// set. Ctrl+i shows that a CSI u sequence alone does not mean kitty mode.
TEST(KeyEncodeTest, KittyFlagsChooseTheEncoder) {
  KeyEvent ctrl_i = key_press(Key::key_i, "i", input::kModCtrl, 'i');
  EXPECT_EQ(key_encoded(ctrl_i, {}), "\x1b[105;5u");
  EXPECT_EQ(key_encoded(key_press(Key::escape, "\x1b"), {}), "\x1b");
  EXPECT_EQ(key_encoded(key_press(Key::escape, "\x1b"), {.kitty_flags = kKittyDisambiguate}), "\x1b[27u");
}

struct KeyEncodeMessageTest : ::testing::Test {
  FailingAllocator failing;
  // Runs after each test body, so a test has to release every owned message itself, and a failed
  // encoding must have given back what it allocated.
  void TearDown() override { EXPECT_EQ(failing.live_bytes, 0u); }
};

TEST_F(KeyEncodeMessageTest, ShortEncodingsTravelInline) {
  // 38 bytes still fit inline, while the 40 of the next test do not. The event only borrows the
  // text, so the string has to outlive it.
  std::string text(38, 'x');
  auto message = key_encode_message(key_press(Key::unidentified, text), {}, failing.allocator());
  ASSERT_TRUE(message);
  ASSERT_TRUE(message->has_value());
  EXPECT_EQ((*message)->tag, TermioMessageTag::write_inline);
  EXPECT_EQ(message_bytes(**message), text);
  EXPECT_EQ(failing.allocations, 0u);

  // Success with an empty optional: the outer Result reports errors, the inner optional says
  // whether there is anything to send.
  auto nothing =
      key_encode_message(key_press(Key::shift_left, {}, input::kModShift), {}, failing.allocator());
  ASSERT_TRUE(nothing);
  EXPECT_FALSE(nothing->has_value());
}

TEST_F(KeyEncodeMessageTest, LongEncodingsOwnTheirBytes) {
  // An input method's commit, and a kitty sequence with its text.
  std::string commit;
  // Three bytes each, 120 in all.
  for (int i = 0; i < 40; ++i) commit += "\xe4\xbd\xa0";
  std::string kitty_text = "abcdefghijklmnop";
  struct Case {
    KeyEvent event;
    KeyEncodeOptions options;
    std::string expected;
  };
  // The length of the encoding decides, not that of the text: the 16 letters of the kitty row
  // become a sequence of 67 bytes. Its empty second field stands for no modifiers.
  const Case cases[] = {
      {key_press(Key::unidentified, "0123456789012345678901234567890123456789"),
       {},
       "0123456789012345678901234567890123456789"},
      {key_press(Key::unidentified, commit), {}, commit},
      {key_press(Key::key_a, kitty_text, 0, 'a'),
       {.kitty_flags = kKittyReportAll | kKittyReportText},
       "\x1b[97;;97:98:99:100:101:102:103:104:105:106:107:108:109:110:111:112u"},
  };
  for (const Case& c : cases) {
    auto message = key_encode_message(c.event, c.options, failing.allocator());
    ASSERT_TRUE(message);
    ASSERT_TRUE(message->has_value());
    EXPECT_EQ((*message)->tag, TermioMessageTag::write_owned);
    EXPECT_EQ(message_bytes(**message), c.expected);
    // The owned bytes belong to the receiver of the message; without this the fixture's live_bytes
    // check would fail.
    termio_message_deinit(**message);
  }
}

TEST_F(KeyEncodeMessageTest, OutOfMemory) {
  // The first block, then its growth: the kitty text field outgrows twice
  // the text's length.
  std::string commit(100, 'x');
  // Forty letters "a" take 40 * 2 digits and 39 colons, 119 bytes in the text field against the 80
  // of twice the text, which forces the second allocation.
  std::string kitty_text(40, 'a');
  KeyEncodeOptions kitty{.kitty_flags = kKittyReportAll | kKittyReportText};
  struct Case {
    KeyEvent event;
    KeyEncodeOptions options;
    size_t fail_at;
  };
  const Case cases[] = {
      {key_press(Key::unidentified, commit), {}, 0},
      {key_press(Key::key_a, kitty_text, 0, 'a'), kitty, 0},
      {key_press(Key::key_a, kitty_text, 0, 'a'), kitty, 1},
  };
  for (const Case& c : cases) {
    // The allocator's count runs on through the loop, so the index is set relative to it: 0 fails
    // the next allocation, 1 the one after.
    failing.fail_index = failing.allocations + c.fail_at;
    auto message = key_encode_message(c.event, c.options, failing.allocator());
    ASSERT_FALSE(message) << c.fail_at;
    EXPECT_EQ(message.error(), Error::OutOfMemory);
  }
}

TEST(KeyEncodeOptionsTest, FromTheTerminal) {
  Allocator allocator = c_allocator();
  Result<terminal::Terminal> made =
      terminal::terminal_init_from_options(allocator, allocator, {.cols = 10, .rows = 5});
  ASSERT_TRUE(made);
  terminal::Terminal& term = *made;
  KeyEncodeOptions defaults = key_encode_options(term, OptionAsAlt::left);
  EXPECT_EQ(defaults.option_as_alt, OptionAsAlt::left);
  EXPECT_FALSE(defaults.cursor_key_application);
  EXPECT_FALSE(defaults.keypad_key_application);
  EXPECT_FALSE(defaults.backarrow_key_mode);
  EXPECT_TRUE(defaults.ignore_keypad_with_numlock);
  EXPECT_TRUE(defaults.alt_esc_prefix);
  EXPECT_FALSE(defaults.modify_other_keys_2);
  EXPECT_EQ(defaults.kitty_flags, 0);

  using terminal::Mode;
  // Each mode is set to the opposite of the default checked above, so an option that ignored its
  // mode would show.
  terminal::modes_set(term.modes, Mode::cursor_keys, true);
  terminal::modes_set(term.modes, Mode::keypad_keys, true);
  terminal::modes_set(term.modes, Mode::backarrow_key_mode, true);
  terminal::modes_set(term.modes, Mode::ignore_keypad_with_numlock, false);
  terminal::modes_set(term.modes, Mode::alt_esc_prefix, false);
  term.flags.modify_other_keys_2 = 1;
  // Two different entries with the index on the second: the result must be 5, the current entry,
  // and not 1, the bottom one.
  term.active->kitty_keyboard.stack[0] = 1;
  term.active->kitty_keyboard.stack[1] = 5;
  term.active->kitty_keyboard.index = 1;
  KeyEncodeOptions set = key_encode_options(term, OptionAsAlt::true_);
  EXPECT_TRUE(set.cursor_key_application);
  EXPECT_TRUE(set.keypad_key_application);
  EXPECT_TRUE(set.backarrow_key_mode);
  EXPECT_FALSE(set.ignore_keypad_with_numlock);
  EXPECT_FALSE(set.alt_esc_prefix);
  EXPECT_TRUE(set.modify_other_keys_2);
  EXPECT_EQ(set.kitty_flags, 5);
  terminal::terminal_deinit(term, allocator);
}

TEST(KeyEncodeOptionsTest, OptionAsAlt) {
  // A configured value is returned whatever modifiers are held; the held alt matters only when the
  // setting is unset.
  EXPECT_EQ(key_encode_option_as_alt(OptionAsAlt::right, 0), OptionAsAlt::right);
  EXPECT_EQ(key_encode_option_as_alt(OptionAsAlt::false_, input::kModAlt), OptionAsAlt::false_);
  // Unset: XKB's alt never composes, so a held alt acts as alt.
  EXPECT_EQ(key_encode_option_as_alt(std::nullopt, input::kModAlt), OptionAsAlt::true_);
  EXPECT_EQ(key_encode_option_as_alt(std::nullopt, input::kModCtrl), OptionAsAlt::false_);

  // A left or right setting counts alt only when the side bit agrees, while true_ and false_
  // ignore the side.
  const input::Mods right = input::kModAlt | input::kModSideAlt;
  EXPECT_TRUE(key_encode_alt_counts(OptionAsAlt::true_, right));
  EXPECT_FALSE(key_encode_alt_counts(OptionAsAlt::false_, input::kModAlt));
  EXPECT_TRUE(key_encode_alt_counts(OptionAsAlt::left, input::kModAlt));
  EXPECT_FALSE(key_encode_alt_counts(OptionAsAlt::left, right));
  EXPECT_TRUE(key_encode_alt_counts(OptionAsAlt::right, right));
  EXPECT_FALSE(key_encode_alt_counts(OptionAsAlt::right, input::kModAlt));
}

}  // namespace
}  // namespace plinket::runtime
