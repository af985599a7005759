/*
 * Turns a shortcut into and out of its forms: a key press, settings text, a menu's key and label,
 * and the engine's trigger text. Two constant tables drive it, one for keys known by name and one
 * for modifiers, so reading and writing share the same names. The routes in (fromEvent,
 * fromEncoded, fromMenuKey) end in the constructor, which brings key and modifiers to one form.
 * Only fromEncoded also judges whether the modifiers are acceptable.
 */
#include "OrvaneApp/settings/model/ShortcutChord.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/appkit/TextInputClient.h"

namespace orvane {

namespace {

struct SpecialKey {
  std::string_view name;
  std::string_view keyEquivalent;  // AppKit's function-key character
  std::string_view label;
  uint16_t macKeyCode;   // the design's virtual key code
  uint16_t xkbKeyCode;   // what the view tree's events carry
  uint16_t xkbKeyCode2;  // a second key of the same name, or 0
};

// clang-format off
constexpr std::array<SpecialKey, 10> kSpecialKeys = {{
    {"up",     "\uF700", "↑",     126, 111, 0},
    {"down",   "\uF701", "↓",     125, 116, 0},
    {"left",   "\uF702", "←",     123, 113, 0},
    {"right",  "\uF703", "→",     124, 114, 0},
    {"end",    "\uF72B", "↘",     119, 115, 0},
    {"home",   "\uF729", "↖",     115, 110, 0},
    {"tab",    "\t",     "⇥",     48,  23,  0},
    {"enter",  "\r",     "↩",     36,  36,  104},  // Return, then keypad Enter
    {"space",  " ",      "Space", 49,  65,  0},
    {"escape", "\x1b",   "⎋",     53,  9,   0},
}};

struct ModifierName {
  uint32_t flag;
  std::string_view name;
  std::string_view word;  // the label's
};

// The one order of both the settings text and the label.
constexpr std::array<ModifierName, 5> kModifierNames = {{
    {ShortcutChord::function, "fn",    "Fn+"},
    {ShortcutChord::control,  "ctrl",  "Ctrl+"},
    {ShortcutChord::option,   "alt",   "Alt+"},
    {ShortcutChord::shift,    "shift", "Shift+"},
    {ShortcutChord::command,  "cmd",   "Super+"},
}};
// clang-format on

const SpecialKey* specialKey(std::string_view name) {
  for (const auto& key : kSpecialKeys)
    if (key.name == name) return &key;
  return nullptr;
}

// Changes ASCII letters only, so the bytes of a multi-byte UTF-8 character pass through unchanged.
std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string uppered(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// Empty pieces are kept and there is always at least one part, so a caller may take back() even
// for empty text. The parts are views into text and must not outlive it.
std::vector<std::string_view> splitAtPlus(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t plus = text.find('+', start);
    if (plus == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, plus - start));
    start = plus + 1;
  }
}

// A named key, or one printable ASCII character. Space counts only by its name, and '+' is refused
// because it separates the parts.
bool isPlainKey(std::string_view key) {
  if (specialKey(key)) return true;
  if (key.size() != 1) return false;
  const auto c = static_cast<unsigned char>(key[0]);
  return c >= 33 && c <= 126 && c != '+';
}

}  // namespace

ShortcutChord::ShortcutChord(std::string_view key, uint32_t modifiers)
    : key(lowered(key)), modifiers(modifiers & modifierMask) {
  // Tests the lowered member, not the parameter it shadows, so "TAB" counts as special too.
  // Dropping Fn here makes a named key give the same chord whether or not the flag was set.
  if (specialKey(this->key)) this->modifiers &= ~function;
}

bool ShortcutChord::isSpecialKey(std::string_view key) { return specialKey(key) != nullptr; }

// Command+D becomes Ctrl+Shift+D. Shift is then already taken, so Command+Shift+D and
// Command+Option+D both become Ctrl+Alt+Shift+D.
ShortcutChord ShortcutChord::onDesktop() const {
  if (!has(command)) return *this;
  uint32_t mods = (modifiers & ~command) | control | shift;
  if (has(shift) || has(option)) mods |= option;
  return ShortcutChord(key, mods);
}

// Shift and Command are dropped, so chords that differ only in those share one fallback.
ShortcutChord ShortcutChord::desktopFallback() const {
  return ShortcutChord(key, control | option | (modifiers & function));
}

std::optional<ShortcutChord> ShortcutChord::fromEvent(const platform::Event& event) {
  return fromEvent(event, platform::InputMethod::plain());
}

std::optional<ShortcutChord> ShortcutChord::fromEvent(const platform::Event& event,
                                                      const platform::InputMethod& inputMethod) {
  if (event.type != platform::EventType::keyDown) return std::nullopt;
  const uint16_t code = event.key.keyCode;
  // Named keys are matched by key code before any text is looked up. The zero check keeps an event
  // with code 0 from matching a row that has no second key.
  for (const auto& special : kSpecialKeys)
    if (code == special.xkbKeyCode || (special.xkbKeyCode2 != 0 && code == special.xkbKeyCode2))
      return ShortcutChord(special.name, event.key.modifierFlags);
  const std::string typed = inputMethod.charactersFor(event.key, 0);
  // Only a single ASCII character can be a key. Modifiers are not judged here, so a bare letter
  // also gives a chord.
  if (typed.size() != 1 || static_cast<unsigned char>(typed[0]) >= 0x80) return std::nullopt;
  return ShortcutChord(typed, event.key.modifierFlags);
}

std::optional<ShortcutChord> ShortcutChord::fromEncoded(std::string_view text) {
  const auto parts = splitAtPlus(text);
  const std::string_view key = parts.back();
  // Upper case is refused rather than lowered. Text ending in '+' fails too, as its last part is
  // empty.
  if (!isPlainKey(key) || lowered(key) != key) return std::nullopt;
  uint32_t modifiers = 0;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    const auto* name = std::find_if(kModifierNames.begin(), kModifierNames.end(),
                                    [&](const ModifierName& m) { return m.name == parts[i]; });
    // Modifiers may come in any order, but an unknown, empty or repeated one rejects the whole
    // text.
    if (name == kModifierNames.end() || (modifiers & name->flag) != 0) return std::nullopt;
    modifiers |= name->flag;
  }
  const bool special = specialKey(key) != nullptr;
  // The constructor would silently strip Fn from a named key, so "fn+up" is refused instead of
  // becoming a bare "up".
  if ((modifiers & function) != 0 && special) return std::nullopt;
  // Ctrl alone, Alt and Shift belong to the programs in the terminal.
  const bool desktopChord = (modifiers & control) != 0 && ((modifiers & (shift | option)) != 0 || key == "tab");
  // So "ctrl+t" and "alt+shift+t" are refused, while "ctrl+shift+t" and "ctrl+tab" pass.
  if ((modifiers & (command | function)) == 0 && !desktopChord) return std::nullopt;
  return ShortcutChord(key, modifiers);
}

// An upper-case menu key is lowered by the constructor, but Shift is not inferred from it; the
// caller must pass it in modifiers.
ShortcutChord ShortcutChord::fromMenuKey(std::string_view menuKey, uint32_t modifiers) {
  for (const auto& special : kSpecialKeys)
    if (special.keyEquivalent == menuKey) return ShortcutChord(special.name, modifiers);
  return ShortcutChord(menuKey, modifiers);
}

std::string ShortcutChord::encoded() const {
  std::string out;
  // Walking the table fixes the order: "shift+ctrl+t" read from settings is written back as
  // "ctrl+shift+t".
  for (const auto& m : kModifierNames) {
    if (!has(m.flag)) continue;
    if (!out.empty()) out += '+';
    out += m.name;
  }
  out += '+';
  out += key;
  return out;
}

std::string ShortcutChord::label() const {
  std::string out;
  for (const auto& m : kModifierNames)
    if (has(m.flag)) out += m.word;
  if (const auto* special = specialKey(key)) {
    out += special->label;
  } else {
    out += uppered(key);
  }
  return out;
}

std::string ShortcutChord::menuKey() const {
  const auto* special = specialKey(key);
  std::string out = special ? std::string(special->keyEquivalent) : key;
  // AppKit writes a shifted letter as a capital. The special keys' characters hold no ASCII
  // letters and stay as they are.
  return has(shift) ? uppered(out) : out;
}

std::optional<std::string> ShortcutChord::plinketKey() const {
  if (has(function)) return std::nullopt;
  const std::string text = encoded();
  // Only the part before the key is searched for "cmd", so the key itself is never rewritten:
  // "shift+cmd+t" becomes "shift+super+t".
  std::string prefix = text.substr(0, text.size() - key.size());
  if (const size_t at = prefix.find("cmd"); at != std::string::npos) prefix.replace(at, 3, "super");
  return prefix + key;
}

}  // namespace orvane
