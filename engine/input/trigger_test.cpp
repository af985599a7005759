/*
 * Pins down how one binding step is read, written, compared and hashed, with a table of cases for
 * each. The parse tests fix which spelling gives a physical key and which a character, the format
 * test sends each written text back through the parser, and the equality test checks the hash next
 * to it, because maps need both to agree. The last test covers the case folding on which equality
 * and hash of characters rest.
 */
#include "engine/input/trigger.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/failing_allocator.h"
#include "engine/input/codepoint_case_fold.h"
#include "engine/input/input_test_util.h"

namespace plinket::input {
namespace {

std::string formatted(const Trigger& trigger) { return test_written(trigger); }

constexpr TriggerKey physical(Key key) { return trigger_key_physical(key); }
constexpr TriggerKey unicode(uint32_t c) { return trigger_key_unicode(c); }

TEST(TriggerParse, ReadsModifiersAndKeys) {
  // A lone modifier parses with the key unidentified, and `ctrl+` means the same as `ctrl`.
  // `caps_lock` is the modifier while `CapsLock` and `Caps_Lock` are the key. Legacy names split
  // by prefix: `apostrophe` is a character, `physical:apostrophe` the quote key.
  struct Case {
    std::string_view text;
    TriggerKey key;
    Mods mods;
  } cases[] = {
      {"+", unicode('+'), 0},
      {"ctrl++", unicode('+'), kModCtrl},
      {"ctrl+a+", unicode('a'), kModCtrl},
      {"ctrl", physical(Key::unidentified), kModCtrl},
      {"ctrl+", physical(Key::unidentified), kModCtrl},
      {"a", unicode('a'), 0},
      {"A", unicode('A'), 0},
      {"key_a", physical(Key::key_a), 0},
      {"KeyA", physical(Key::key_a), 0},
      {"KEY_A", physical(Key::key_a), 0},
      {"F1", physical(Key::f1), 0},
      {"LaunchApp1", physical(Key::launch_app_1), 0},
      {"Numpad0", physical(Key::numpad_0), 0},
      {"caps_lock", physical(Key::unidentified), kModCapsLock},
      {"CapsLock", physical(Key::caps_lock), 0},
      {"Caps_Lock", physical(Key::caps_lock), 0},
      {"num_lock+a", unicode('a'), kModNumLock},
      {"unidentified+a", unicode('a'), 0},
      {"physical:up", physical(Key::arrow_up), 0},
      {"up", physical(Key::arrow_up), 0},
      {"two", unicode('2'), 0},
      {"physical:two", physical(Key::digit_2), 0},
      {"apostrophe", unicode('\''), 0},
      {"physical:apostrophe", physical(Key::quote), 0},
      {"kp_page_up", physical(Key::numpad_page_up), 0},
      {"left_super", physical(Key::meta_left), 0},
      {"grave_accent", physical(Key::backquote), 0},
      {"catch_all", TriggerKey{TriggerKeyTag::catch_all, 0}, 0},
      {"shift+a+ctrl", unicode('a'), kModShift | kModCtrl},
      {"opt+command+control+shift+\xc3\xa9", unicode(0xE9), kModAlt | kModSuper | kModCtrl | kModShift},
  };
  for (const Case& c : cases) {
    Result<Trigger> trigger = trigger_parse(c.text);
    // The result is dereferenced below, so a failed parse must end the test here.
    ASSERT_TRUE(trigger) << c.text;
    EXPECT_EQ(trigger->key.tag, c.key.tag) << c.text;
    EXPECT_EQ(trigger->key.value, c.key.value) << c.text;
    EXPECT_EQ(trigger->mods, c.mods) << c.text;
  }
  // The number itself is part of what `trigger_hash` reads for a physical key, so moving entries
  // of the enum would change hashes.
  EXPECT_EQ(static_cast<uint32_t>(Key::key_a), 20u);
}

TEST(TriggerParse, RejectsRepeatsSecondKeysAndUnknownNames) {
  // The reasons differ though the error is one. `++` and `ctrl+a++` give the plus key as a second
  // key, `super+cmd+a` repeats one bit under two words, `\xff` is not valid UTF-8, and the rest
  // are repeats, second keys or unknown names.
  for (std::string_view text : {"++", "ctrl+ctrl+a", "ctrl+a+b", "ctrl+a++", "super+cmd+a", "Key-A", "ab",
                                "physical:plus", "physical:nosuch", "\xff", "shift+shift"}) {
    Result<Trigger> trigger = trigger_parse(text);
    ASSERT_FALSE(trigger) << text;
    EXPECT_EQ(trigger.error(), Error::InvalidFormat) << text;
  }
}

TEST(TriggerFormat, WritesModifiersInOneOrder) {
  struct Case {
    std::string_view text, written;
  } cases[] = {
      {"shift+a+ctrl", "ctrl+shift+a"},
      {"cmd+shift+a", "super+shift+a"},
      {"alt+super+ctrl+shift+up", "super+ctrl+alt+shift+arrow_up"},
      // Each reads back as the trigger written: the lock modifiers count
      // for equality, and the lock keys' code names are modifier words.
      {"num_lock+caps_lock+a", "caps_lock+num_lock+a"},
      {"Caps_Lock", "CapsLock"},
      {"ctrl+NumLock", "ctrl+NumLock"},
      {"A", "A"},
      {"KeyA", "key_a"},
      {"catch_all", "catch_all"},
      {"ctrl", "ctrl+unidentified"},
      {"\xe2\x82\xac", "\xe2\x82\xac"},
  };
  for (const Case& c : cases) {
    // The texts in the table must all be valid, as the result is dereferenced unchecked.
    const Trigger trigger = *trigger_parse(c.text);
    EXPECT_EQ(formatted(trigger), c.written) << c.text;
    const Result<Trigger> back = trigger_parse(c.written);
    ASSERT_TRUE(back) << c.written;
    // Compares triggers and not texts, so `ctrl` may come back as `ctrl+unidentified` as long as
    // it means the same.
    EXPECT_TRUE(trigger_equal(*back, trigger)) << c.written;
  }
  // A surrogate and a value past the last codepoint can't be encoded in UTF-8, so both are written
  // as U+FFFD. They are built by hand here and left out of the read-back, which would give another
  // key.
  EXPECT_EQ(formatted(Trigger{unicode(0xD800), 0}), "\xef\xbf\xbd");
  EXPECT_EQ(formatted(Trigger{unicode(0x110000), 0}), "\xef\xbf\xbd");
}

TEST(TriggerEqual, FoldsCaseAndCountsEveryModifierBit) {
  struct Case {
    Trigger a, b;
    // Two separate columns, because equal triggers must share a hash but unequal ones may do so as
    // well: the rows with a lock or side bit differ only outside the four hashed modifier bits.
    // The `catch_all` row shows that its value counts for neither.
    bool equal, same_hash;
  } cases[] = {
      {{unicode('A'), 0}, {unicode('a'), 0}, true, true},
      {{unicode(0xDF), 0}, {unicode(0x1E9E), 0}, true, true},
      {{unicode(0x391), kModCtrl}, {unicode(0x3B1), kModCtrl}, true, true},
      {{unicode('a'), kModCapsLock}, {unicode('a'), 0}, false, true},
      {{unicode('a'), kModSideShift | kModShift}, {unicode('a'), kModShift}, false, true},
      {{unicode('a'), kModShift}, {unicode('a'), 0}, false, false},
      {{physical(Key::key_a), 0}, {unicode('a'), 0}, false, false},
      {{TriggerKey{TriggerKeyTag::catch_all, 1}, 0}, {TriggerKey{TriggerKeyTag::catch_all, 2}, 0}, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(trigger_equal(c.a, c.b), c.equal) << formatted(c.a) << " " << formatted(c.b);
    EXPECT_EQ(trigger_hash(c.a) == trigger_hash(c.b), c.same_hash) << formatted(c.a) << " " << formatted(c.b);
  }
}

TEST(CodepointCaseFold, GivesFullFoldings) {
  using Fold = std::array<uint32_t, 3>;
  // A folding has up to three codepoints, with zeros after the last. 0x390 fills all three places,
  // 0xDF takes two, and a codepoint without a folding, such as 0x4E00, gives itself. Capital sigma
  // 0x3A3 and final sigma 0x3C2 both become 0x3C3, so triggers on either compare equal.
  struct Case {
    uint32_t codepoint;
    Fold fold;
  } cases[] = {
      {'A', {'a', 0, 0}},       {'z', {'z', 0, 0}},       {'1', {'1', 0, 0}},
      {0xDF, {'s', 's', 0}},    {0x1E9E, {'s', 's', 0}},  {0xC9, {0xE9, 0, 0}},
      {0x130, {'i', 0x307, 0}}, {0x390, {0x3B9, 0x308, 0x301}}, {0x10400, {0x10428, 0, 0}},
      {0x3A3, {0x3C3, 0, 0}},   {0x3C2, {0x3C3, 0, 0}},   {0x4E00, {0x4E00, 0, 0}},
      {0x10FFFF, {0x10FFFF, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(codepoint_case_fold(c.codepoint), c.fold) << std::hex << c.codepoint;
}

}  // namespace
}  // namespace plinket::input
