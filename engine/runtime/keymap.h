// Whether the keyboard layout lets the alt key act as alt by default, the
// test behind an unset "macos-option-as-alt" (and the host's translation
// modifiers). Under XKB, alt never composes text (AltGr is its own level),
// so every layout answers yes.
#pragma once

namespace plinket::runtime {

bool keymap_option_as_alt();

}  // namespace plinket::runtime
