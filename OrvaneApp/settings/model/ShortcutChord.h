// One assignable keyboard shortcut: a lower-case key and modifier flags
// limited to Function, Command, Option, Control and Shift. A chord comes
// from a key-down event or from its settings text ("shift+cmd+d"), and is
// written back as that text, shown as a label ("Ctrl+Shift+D"), given to menus as a
// key equivalent and to the engine as a trigger ("shift+super+d").
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/appkit/Event.h"

namespace orvane {

namespace platform {
class InputMethod;
}

struct ShortcutChord {
  // The view tree's modifier flags, plus Function, which GDK never
  // reports but a chord's text can name ("fn+f").
  static constexpr uint32_t function = 1u << 23;
  static constexpr uint32_t shift = platform::kModifierShift;
  static constexpr uint32_t control = platform::kModifierControl;
  static constexpr uint32_t option = platform::kModifierOption;
  static constexpr uint32_t command = platform::kModifierCommand;
  static constexpr uint32_t modifierMask = function | shift | control | option | command;

  // Lower case; a special key's name ("left") or one character.
  std::string key;
  // A subset of modifierMask.
  uint32_t modifiers = 0;

  // Normalises: the key lower-cased, the modifiers cut to the mask, and no
  // Function on a special key.
  ShortcutChord(std::string_view key, uint32_t modifiers);

  // None for anything but a key-down, or a key that types no single ASCII
  // character without modifiers. Key codes are XKB's.
  static std::optional<ShortcutChord> fromEvent(const platform::Event& event,
                                                const platform::InputMethod& inputMethod);
  static std::optional<ShortcutChord> fromEvent(const platform::Event& event);
  // None for text that is not a chord's settings text.
  static std::optional<ShortcutChord> fromEncoded(std::string_view text);

  // Back from a key equivalent: a special key's character gives its name.
  static ShortcutChord fromMenuKey(std::string_view menuKey, uint32_t modifiers);

  static bool isSpecialKey(std::string_view key);

  // A built-in chord as this desktop takes it: the desktop owns Super and
  // Ctrl alone belongs to the programs, so Command is Ctrl+Shift, Command
  // with Shift or Option is Ctrl+Shift+Alt; a chord without Command stays.
  ShortcutChord onDesktop() const;
  // Where a built-in chord goes when an earlier one holds its place.
  ShortcutChord desktopFallback() const;

  std::string encoded() const;
  std::string label() const;
  // The modifiers go to the item's mask; Shift upper-cases the key.
  std::string menuKey() const;
  // None for a chord with Function, which the engine cannot bind.
  std::optional<std::string> plinketKey() const;

  bool has(uint32_t flag) const { return (modifiers & flag) != 0; }
  friend bool operator==(const ShortcutChord&, const ShortcutChord&) = default;
};

struct ShortcutChordHash {
  size_t operator()(const ShortcutChord& chord) const {
    return std::hash<std::string>{}(chord.key) ^ (size_t(chord.modifiers) * 0x9e3779b97f4a7c15ull);
  }
};

}  // namespace orvane
