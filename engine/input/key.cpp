/*
 * Turns key names from configuration text into keys and back. The name table is generated from the
 * same list as the enum, so a key's value is its index in the table, and a code name is found by a
 * linear scan. Text is first tried in lower case as a code name, then rewritten from camel case
 * and tried again. Legacy names have a table of their own, which gives a trigger key and, for the
 * prefixed form, a separate physical key.
 */
#include "engine/input/key.h"

#include <iterator>

namespace plinket::input {
namespace {

// Keeps only the name from each row of the list, in enum order, which lets key_name index it
// directly.
constexpr std::string_view kKeyNames[] = {
#define PLINKET_KEY_NAME(identifier, name) name,
    PLINKET_KEYS(PLINKET_KEY_NAME)
#undef PLINKET_KEY_NAME
};
static_assert(std::size(kKeyNames) == kKeyCount);

constexpr size_t kScratchBytes = 128;
// Lengths of the shortest and longest code names ("fn", "numpad_memory_subtract"). A new name
// outside this range would never be found until the bounds are changed.
constexpr size_t kShortestName = 2;
constexpr size_t kLongestName = 22;

std::optional<Key> find_code_name(std::string_view name) {
  if (name.size() < kShortestName || name.size() > kLongestName) return std::nullopt;
  for (uint32_t i = 0; i < kKeyCount; ++i) {
    if (kKeyNames[i] == name) return static_cast<Key>(i);
  }
  return std::nullopt;
}

bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

struct Legacy {
  std::string_view name;
  TriggerKey key;
  TriggerKey physical;  // what the "physical:" form gives; catch-all when it has none
};

// Marks a legacy name without a physical form; the catch-all can serve because no legacy name
// stands for it.
constexpr TriggerKey kNoPhysical{TriggerKeyTag::catch_all, 0};

constexpr TriggerKey phys(Key key) { return trigger_key_physical(key); }
constexpr TriggerKey uni(char c) { return trigger_key_unicode(static_cast<uint32_t>(c)); }
// Relies on the ten digits being consecutive in the enum: digit_0 is 6, so digit_key(2) gives 8,
// digit_2.
constexpr TriggerKey digit_key(int n) { return trigger_key_physical(static_cast<Key>(static_cast<uint32_t>(Key::digit_0) + n)); }
constexpr TriggerKey numpad_key(int n) { return trigger_key_physical(static_cast<Key>(static_cast<uint32_t>(Key::numpad_0) + n)); }

// Number words give the character but their prefixed form the key: "two" is codepoint 50,
// "physical:two" is digit_2. From "up" on, both columns are the same.
constexpr Legacy kLegacy[] = {
    {"zero", uni('0'), digit_key(0)},
    {"one", uni('1'), digit_key(1)},
    {"two", uni('2'), digit_key(2)},
    {"three", uni('3'), digit_key(3)},
    {"four", uni('4'), digit_key(4)},
    {"five", uni('5'), digit_key(5)},
    {"six", uni('6'), digit_key(6)},
    {"seven", uni('7'), digit_key(7)},
    {"eight", uni('8'), digit_key(8)},
    {"nine", uni('9'), digit_key(9)},
    {"plus", uni('+'), kNoPhysical},
    {"apostrophe", uni('\''), phys(Key::quote)},
    {"up", phys(Key::arrow_up), phys(Key::arrow_up)},
    {"down", phys(Key::arrow_down), phys(Key::arrow_down)},
    {"left", phys(Key::arrow_left), phys(Key::arrow_left)},
    {"right", phys(Key::arrow_right), phys(Key::arrow_right)},
    {"kp_0", numpad_key(0), numpad_key(0)},
    {"kp_1", numpad_key(1), numpad_key(1)},
    {"kp_2", numpad_key(2), numpad_key(2)},
    {"kp_3", numpad_key(3), numpad_key(3)},
    {"kp_4", numpad_key(4), numpad_key(4)},
    {"kp_5", numpad_key(5), numpad_key(5)},
    {"kp_6", numpad_key(6), numpad_key(6)},
    {"kp_7", numpad_key(7), numpad_key(7)},
    {"kp_8", numpad_key(8), numpad_key(8)},
    {"kp_9", numpad_key(9), numpad_key(9)},
    {"kp_add", phys(Key::numpad_add), phys(Key::numpad_add)},
    {"kp_begin", phys(Key::numpad_begin), phys(Key::numpad_begin)},
    {"kp_decimal", phys(Key::numpad_decimal), phys(Key::numpad_decimal)},
    {"kp_delete", phys(Key::numpad_delete), phys(Key::numpad_delete)},
    {"kp_divide", phys(Key::numpad_divide), phys(Key::numpad_divide)},
    {"kp_down", phys(Key::numpad_down), phys(Key::numpad_down)},
    {"kp_end", phys(Key::numpad_end), phys(Key::numpad_end)},
    {"kp_enter", phys(Key::numpad_enter), phys(Key::numpad_enter)},
    {"kp_equal", phys(Key::numpad_equal), phys(Key::numpad_equal)},
    {"kp_home", phys(Key::numpad_home), phys(Key::numpad_home)},
    {"kp_insert", phys(Key::numpad_insert), phys(Key::numpad_insert)},
    {"kp_left", phys(Key::numpad_left), phys(Key::numpad_left)},
    {"kp_multiply", phys(Key::numpad_multiply), phys(Key::numpad_multiply)},
    {"kp_page_down", phys(Key::numpad_page_down), phys(Key::numpad_page_down)},
    {"kp_page_up", phys(Key::numpad_page_up), phys(Key::numpad_page_up)},
    {"kp_right", phys(Key::numpad_right), phys(Key::numpad_right)},
    {"kp_separator", phys(Key::numpad_separator), phys(Key::numpad_separator)},
    {"kp_subtract", phys(Key::numpad_subtract), phys(Key::numpad_subtract)},
    {"kp_up", phys(Key::numpad_up), phys(Key::numpad_up)},
    {"left_shift", phys(Key::shift_left), phys(Key::shift_left)},
    {"left_control", phys(Key::control_left), phys(Key::control_left)},
    {"left_alt", phys(Key::alt_left), phys(Key::alt_left)},
    {"left_super", phys(Key::meta_left), phys(Key::meta_left)},
    {"right_shift", phys(Key::shift_right), phys(Key::shift_right)},
    {"right_control", phys(Key::control_right), phys(Key::control_right)},
    {"right_alt", phys(Key::alt_right), phys(Key::alt_right)},
    {"right_super", phys(Key::meta_right), phys(Key::meta_right)},
    {"left_bracket", phys(Key::bracket_left), phys(Key::bracket_left)},
    {"right_bracket", phys(Key::bracket_right), phys(Key::bracket_right)},
    {"grave_accent", phys(Key::backquote), phys(Key::backquote)},
};
static_assert(std::size(kLegacy) == 56);

constexpr std::string_view kPhysicalPrefix = "physical:";

}  // namespace

std::string_view key_name(Key key) { return kKeyNames[static_cast<uint32_t>(key)]; }

std::optional<Key> key_lookup_name(std::string_view text) {
  if (text.size() > kScratchBytes) return std::nullopt;
  char scratch[kScratchBytes];
  // Only A to Z are folded, by adding 0x20; other bytes pass unchanged and simply fail to match.
  for (size_t i = 0; i < text.size(); ++i) scratch[i] = is_upper(text[i]) ? static_cast<char>(text[i] + 0x20) : text[i];
  // Has to come before the camel-case pass, which would turn "F1" into "f_1" and miss it.
  if (std::optional<Key> key = find_code_name({scratch, text.size()})) return key;

  // Starts the scratch text over from the untouched input. Each capital or digit opens a new word:
  // "LaunchApp1" becomes "launch_app_1".
  size_t length = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (is_lower(c)) {
      if (length == kScratchBytes) return std::nullopt;
      scratch[length++] = c;
      continue;
    }
    // An underscore also ends the search here; names written with one were covered by the first
    // pass.
    if (!is_upper(c) && !is_digit(c)) return std::nullopt;
    // Rewriting can nearly double the length, so the limit on the input alone does not protect the
    // buffer.
    if (length + 2 > kScratchBytes) return std::nullopt;
    // No underscore before the first character, or "KeyA" would become "_key_a".
    if (i != 0) scratch[length++] = '_';
    scratch[length++] = is_upper(c) ? static_cast<char>(c + 0x20) : c;
  }
  return find_code_name({scratch, length});
}

std::optional<TriggerKey> key_lookup_legacy_name(std::string_view text) {
  bool physical = text.starts_with(kPhysicalPrefix);
  std::string_view name = physical ? text.substr(kPhysicalPrefix.size()) : text;
  for (const Legacy& legacy : kLegacy) {
    if (legacy.name != name) continue;
    if (!physical) return legacy.key;
    // "physical:plus" ends here without a key, although plain "plus" gives '+'.
    if (legacy.physical.tag == TriggerKeyTag::catch_all) return std::nullopt;
    return legacy.physical;
  }
  return std::nullopt;
}

}  // namespace plinket::input
