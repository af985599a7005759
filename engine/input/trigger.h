// A trigger is what one step of a key binding waits for: a key and a set of
// modifier bits. This module reads the text form of one step ("ctrl+a",
// "physical:up", "+"), writes it back, and gives the equality and hash under
// which binding sets key their maps: unicode keys compare through full case
// folding, and caps_lock, num_lock and the side bits count for equality
// but not for the hash.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/base/byte_writer.h"
#include "engine/base/error.h"
#include "engine/input/key.h"

namespace plinket::input {

using Mods = uint16_t;
inline constexpr Mods kModShift = 0x1;
inline constexpr Mods kModCtrl = 0x2;
inline constexpr Mods kModAlt = 0x4;
inline constexpr Mods kModSuper = 0x8;
inline constexpr Mods kModCapsLock = 0x10;
inline constexpr Mods kModNumLock = 0x20;
// What the design's Command-click is held with: Ctrl, as terminals on Linux
// open links, since the desktop owns Super with the pointer (GNOME moves a
// window by Super and a press).
inline constexpr Mods kModCommandClick = kModCtrl;
// Set: the right-hand key of the pair.
inline constexpr Mods kModSideShift = 0x40;
inline constexpr Mods kModSideCtrl = 0x80;
inline constexpr Mods kModSideAlt = 0x100;
inline constexpr Mods kModSideSuper = 0x200;

// A trigger whose text names no key has the physical key "unidentified".
struct Trigger {
  TriggerKey key;
  Mods mods = 0;
};

// One step of a trigger sequence (no ">"); InvalidFormat for a repeated
// modifier, a second key, or a part that names no key.
Result<Trigger> trigger_parse(std::string_view text);

// Modifiers as super+, ctrl+, alt+, shift+, caps_lock+, num_lock+ in that
// order, then the key, in a form that reads back as the same trigger; the
// side bits, which no text gives, are not written.
Result<void> trigger_format(const Trigger& trigger, ByteWriter& writer);

bool trigger_equal(const Trigger& a, const Trigger& b);
uint64_t trigger_hash(const Trigger& trigger);

// The key functions of maps keyed by triggers.
struct TriggerKeyFunctions {
  static uint64_t hash(const Trigger& trigger) { return trigger_hash(trigger); }
  static bool equal(const Trigger& a, const Trigger& b) { return trigger_equal(a, b); }
};

}  // namespace plinket::input
