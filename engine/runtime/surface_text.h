// Text a host gives a surface outside key events: committed input-method
// text and text to paste go through the paste path (cleaned, bracketed
// when the program asks); the key translation modifiers tell the host's
// input method whether alt may compose text.
#pragma once

#include <string_view>

#include "engine/base/error.h"
#include "engine/input/trigger.h"

namespace plinket::runtime {

struct Surface;

// Committed text is never held back for the user's confirmation; a paste
// from the host is, when it looks unsafe.
enum class PasteSafety : uint8_t { allow_unsafe, confirm_unsafe };

// Where committed and pasted text enter the paste path, which this build
// does not have yet: logs the length and sends nothing.
Result<void> surface_paste_not_built(Surface& surface, std::string_view text, PasteSafety safety);

// "macos-option-as-alt": false keeps alt; true clears it; left clears a
// left alt, right a right one; unset clears it when the keyboard layout
// lets alt act as alt. Only the alt bit changes.
input::Mods surface_key_translation_mods(const Surface& surface, input::Mods mods);

}  // namespace plinket::runtime
