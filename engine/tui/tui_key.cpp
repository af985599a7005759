/*
 * Tries the ways a terminal can report one key, from the exact codepoint and modifiers to legacy
 * control bytes, typed text and the shifted codepoint, and accepts the first that fits. Lock bits
 * are removed from the key beforehand.
 */
#include "engine/tui/tui_key.h"

#include <string_view>

#include "engine/config/values/utf8.h"

namespace plinket::tui {
namespace {

constexpr uint8_t kLocks = TuiKeyMods::caps_lock | TuiKeyMods::num_lock;

bool scalar_value(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// Without the kitty protocol, ctrl with \ ] ^ _ sends the control bytes
// 0x1C to 0x1F as plain text, and terminals send 0x1F for ctrl+/ as well.
bool legacy_control_punctuation(const TuiKey& key, uint8_t mods, char32_t c, uint8_t m) {
  if (mods != 0 || m != TuiKeyMods::ctrl || key.codepoint < 0x1C || key.codepoint > 0x1F) return false;
  const char byte = char(key.codepoint);
  if (!key.text || *key.text != std::string_view(&byte, 1)) return false;
  // Ctrl clears bit 0x40: '\\' is 0x5C and arrives as 0x1C.
  return (c ^ 0x40) == key.codepoint || (c == '/' && key.codepoint == 0x1F);
}

}  // namespace

bool tui_key_matches(const TuiKey& key, char32_t c, uint8_t m) {
  const uint8_t mods = key.mods.bits & ~kLocks;
  if (key.codepoint == c && mods == m) return true;
  if (legacy_control_punctuation(key, mods, c, m)) return true;
  // Surrogates and values past 0x10FFFF have no UTF-8 form, so they must not reach the encoder.
  if (key.text && scalar_value(c)) {
    const bool shifted = (m & TuiKeyMods::shift) != 0;
    const char32_t typed = shifted && c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
    char bytes[4];
    const size_t length = config::utf8_encode(uint32_t(typed), bytes);
    // Shift already shows in the text, so it is ignored on the key's side; super, hyper and meta
    // in `m` are ignored too.
    if (*key.text == std::string_view(bytes, length) &&
        (mods & ~TuiKeyMods::shift) == (m & (TuiKeyMods::alt | TuiKeyMods::ctrl))) {
      return true;
    }
  }
  if (!key.shifted_codepoint) return false;
  return (mods & TuiKeyMods::shift) != 0 && *key.shifted_codepoint == c && (mods & ~TuiKeyMods::shift) == m;
}

}  // namespace plinket::tui
