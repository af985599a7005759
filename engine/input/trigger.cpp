/*
 * Parses one step of a key binding into a `Trigger`, writes a `Trigger` back as text, and compares
 * and hashes triggers for use as map keys. Parsing splits the text at `+` and sorts each part into
 * a modifier bit or the single key, which `resolve_key` looks up in a fixed order. Formatting
 * writes modifiers in one order whatever order they were read in, and picks key spellings that the
 * parser takes back as the same key. Equality and hash depend on each other: triggers that compare
 * equal must hash equal, so a change to one needs a matching look at the other.
 */
#include "engine/input/trigger.h"

#include <cstring>

#include "engine/input/codepoint_case_fold.h"
#include "engine/input/utf8_sequence.h"
#include "engine/terminal/containers/wyhash.h"

namespace plinket::input {
namespace {

struct ModifierWord {
  std::string_view word;
  Mods bit;
};

// Several words share a bit, and repeats are detected by bit, so `super+cmd+a` is refused like
// `ctrl+ctrl+a`. The match is by case: `caps_lock` is a modifier, but `Caps_Lock` falls through
// and names the key.
constexpr ModifierWord kModifierWords[] = {
    {"shift", kModShift},  {"ctrl", kModCtrl},       {"control", kModCtrl},  {"alt", kModAlt},
    {"opt", kModAlt},      {"option", kModAlt},      {"super", kModSuper},   {"cmd", kModSuper},
    {"command", kModSuper}, {"caps_lock", kModCapsLock}, {"num_lock", kModNumLock},
};

constexpr TriggerKey kUnidentified = trigger_key_physical(Key::unidentified);

bool is_unidentified(const TriggerKey& key) { return key.tag == TriggerKeyTag::physical && key.value == 0; }

// The order of the lookups decides what a text means. Exact key names come first, then a single
// character, then other spellings, and legacy names last, where `two` gives the character 2 but
// `physical:two` the physical digit key.
std::optional<TriggerKey> resolve_key(std::string_view part) {
  // An empty part arises when the text has a `+` where a key should be, as in `+` or `ctrl++`.
  if (part.empty()) return trigger_key_unicode('+');
  for (uint32_t i = 0; i < kKeyCount; ++i) {
    if (key_name(static_cast<Key>(i)) == part) return trigger_key_physical(static_cast<Key>(i));
  }
  uint32_t codepoint = 0;
  // Equal lengths mean the part is exactly one codepoint: a two-byte é matches, while `ab` has a
  // byte left over and goes on to the names.
  if (utf8_sequence(part, 0, codepoint) == static_cast<int>(part.size())) return trigger_key_unicode(codepoint);
  if (std::optional<Key> key = key_lookup_name(part)) return trigger_key_physical(*key);
  if (part == "catch_all") return TriggerKey{TriggerKeyTag::catch_all, 0};
  return key_lookup_legacy_name(part);
}

}  // namespace

Result<Trigger> trigger_parse(std::string_view text) {
  Trigger trigger{kUnidentified, 0};
  std::string_view rest = text;
  for (;;) {
    size_t plus = rest.find('+');
    std::string_view part = rest.substr(0, plus);
    const ModifierWord* modifier = nullptr;
    for (const ModifierWord& word : kModifierWords) {
      if (word.word == part) modifier = &word;
    }
    if (modifier != nullptr) {
      if ((trigger.mods & modifier->bit) != 0) return fail(Error::InvalidFormat);
      trigger.mods |= modifier->bit;
    } else {
      // Unidentified doubles as "no key yet", so `unidentified+a` is accepted and gives `a`.
      if (!is_unidentified(trigger.key)) return fail(Error::InvalidFormat);
      std::optional<TriggerKey> key = resolve_key(part);
      if (!key) return fail(Error::InvalidFormat);
      trigger.key = *key;
    }
    // A single trailing "+" ends the text (ctrl+a+ is ctrl+a).
    if (plus == std::string_view::npos || plus + 1 == rest.size()) return trigger;
    rest = rest.substr(plus + 1);
  }
}

Result<void> trigger_format(const Trigger& trigger, ByteWriter& writer) {
  // Caps Lock and Num Lock are written too: a trigger that holds them is
  // another binding than the one without, and would read back as that one.
  constexpr ModifierWord kWritten[] = {{"super+", kModSuper},         {"ctrl+", kModCtrl},
                                       {"alt+", kModAlt},             {"shift+", kModShift},
                                       {"caps_lock+", kModCapsLock}, {"num_lock+", kModNumLock}};
  for (const ModifierWord& word : kWritten) {
    if ((trigger.mods & word.bit) == 0) continue;
    // A failed write ends the formatting at once, and the modifiers written before it stay in the
    // writer.
    if (auto r = byte_writer_write_text(writer, word.word); !r) return r;
  }
  switch (trigger.key.tag) {
    case TriggerKeyTag::physical: {
      // The code names of these two keys read as the modifier words.
      const auto key = static_cast<Key>(trigger.key.value);
      if (key == Key::caps_lock) return byte_writer_write_text(writer, "CapsLock");
      if (key == Key::num_lock) return byte_writer_write_text(writer, "NumLock");
      return byte_writer_write_text(writer, key_name(key));
    }
    case TriggerKeyTag::catch_all: return byte_writer_write_text(writer, "catch_all");
    case TriggerKeyTag::unicode: break;
  }
  // 21 bits can still hold values that are no character, so surrogates and anything above 0x10FFFF
  // become U+FFFD, written as EF BF BD. The branches below then encode valid codepoints only;
  // 0x20AC, for example, takes the third and gives E2 82 AC.
  uint32_t c = trigger.key.value & 0x1FFFFF;
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
  char bytes[4];
  size_t length = 0;
  if (c < 0x80) {
    bytes[length++] = static_cast<char>(c);
  } else if (c < 0x800) {
    bytes[length++] = static_cast<char>(0xC0 | (c >> 6));
    bytes[length++] = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    bytes[length++] = static_cast<char>(0xE0 | (c >> 12));
    bytes[length++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    bytes[length++] = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    bytes[length++] = static_cast<char>(0xF0 | (c >> 18));
    bytes[length++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    bytes[length++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    bytes[length++] = static_cast<char>(0x80 | (c & 0x3F));
  }
  return byte_writer_write_text(writer, {bytes, length});
}

bool trigger_equal(const Trigger& a, const Trigger& b) {
  if (a.key.tag != b.key.tag || a.mods != b.mods) return false;
  switch (a.key.tag) {
    case TriggerKeyTag::physical: return a.key.value == b.key.value;
    // Identical values skip the folding. Otherwise the full foldings are compared, so ß equals its
    // capital form because both fold to `ss`.
    case TriggerKeyTag::unicode:
      return a.key.value == b.key.value ||
             codepoint_case_fold(a.key.value & 0x1FFFFF) == codepoint_case_fold(b.key.value & 0x1FFFFF);
    case TriggerKeyTag::catch_all: return true;
  }
  return false;
}

// Little-endian integers (this host's order): the tag, the key (a unicode key as its three
// folded codepoints, three bytes each) and the four main modifier bits.
uint64_t trigger_hash(const Trigger& trigger) {
  // Room for the longest case: 4 bytes of tag, three folded codepoints of 3 bytes, and 2 of
  // modifiers. A physical key uses 10 bytes and `catch_all` 6, its value being left out just as
  // equality ignores it.
  uint8_t bytes[4 + 9 + 2];
  size_t length = 4;
  auto tag = static_cast<uint32_t>(trigger.key.tag);
  std::memcpy(bytes, &tag, 4);
  if (trigger.key.tag == TriggerKeyTag::physical) {
    std::memcpy(bytes + 4, &trigger.key.value, 4);
    length += 4;
  } else if (trigger.key.tag == TriggerKeyTag::unicode) {
    for (uint32_t folded : codepoint_case_fold(trigger.key.value & 0x1FFFFF)) {
      // Three bytes are enough for a codepoint, and the low ones come first in this byte order.
      // Unused places of the folding are zero and are hashed too.
      std::memcpy(bytes + length, &folded, 3);
      length += 3;
    }
  }
  // Triggers that differ only in a lock or side bit share a hash and are told apart by
  // `trigger_equal`. The reverse, equal triggers with different hashes, would make map lookups
  // miss.
  uint16_t mods = trigger.mods & 0xF;
  std::memcpy(bytes + length, &mods, 2);
  return terminal::wyhash(bytes, length + 2);
}

}  // namespace plinket::input
