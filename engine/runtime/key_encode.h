// What a key sends to the program when no binding takes it: the kitty
// keyboard protocol's sequences once the program has pushed kitty flags,
// else the legacy xterm encoding. The options are read from the terminal
// under its mutex; the encoding itself runs without it, into a writer or
// into an io write message that owns its bytes.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/base/allocator.h"
#include "engine/base/byte_writer.h"
#include "engine/base/error.h"
#include "engine/runtime/key_event.h"
#include "engine/runtime/surface_config_enums.h"
#include "engine/runtime/termio_message.h"

namespace plinket::terminal {
struct Terminal;
}

namespace plinket::runtime {


// The kitty keyboard flags.
inline constexpr uint8_t kKittyDisambiguate = 1;
inline constexpr uint8_t kKittyReportEvents = 2;
inline constexpr uint8_t kKittyReportAlternates = 4;
inline constexpr uint8_t kKittyReportAll = 8;
inline constexpr uint8_t kKittyReportText = 16;

struct KeyEncodeOptions {
  OptionAsAlt option_as_alt = OptionAsAlt::false_;
  bool cursor_key_application = false;      // DEC 1
  bool keypad_key_application = false;      // DEC 66
  bool backarrow_key_mode = false;          // DEC 67
  bool ignore_keypad_with_numlock = false;  // DEC 1035
  bool alt_esc_prefix = false;              // DEC 1036
  bool modify_other_keys_2 = false;
  uint8_t kitty_flags = 0;  // 5 bits
};

// The terminal's keyboard modes and the active screen's current kitty
// flags; the caller holds the terminal mutex.
KeyEncodeOptions key_encode_options(const terminal::Terminal& terminal, OptionAsAlt option_as_alt);

// `configured` is "macos-option-as-alt" when set; `surface_mods` the
// surface's stored modifiers (its mouse modifiers). Unset, alt acts as alt
// when it is held and the keyboard layout says so.
OptionAsAlt key_encode_option_as_alt(std::optional<OptionAsAlt> configured, input::Mods surface_mods);

// Whether the alt held in `mods` acts as alt rather than composing text:
// by the option, and for left and right by the side bit.
bool key_encode_alt_counts(OptionAsAlt option, input::Mods mods);

// Writes nothing for keys the program does not get; only the writer fails.
Result<void> key_encode(ByteWriter& writer, const KeyEvent& event, const KeyEncodeOptions& options);

// None when the key encodes to nothing. Encodings of up to 38 bytes travel
// inline (write_inline); longer ones own a block from `allocator`, the
// surface's allocator (write_owned). OutOfMemory.
Result<std::optional<termio::TermioMessage>> key_encode_message(const KeyEvent& event,
                                                                const KeyEncodeOptions& options,
                                                                const Allocator& allocator);

// ESC "[" codepoint ";" m "u".
Result<void> key_encode_csi_u(ByteWriter& writer, uint32_t codepoint, uint32_t m);
// ESC "[27;" m ";" codepoint "~".
Result<void> key_encode_modify_other_keys(ByteWriter& writer, uint32_t m, uint32_t codepoint);
// ESC before the key's byte, its unshifted codepoint or its text when alt
// is held unconsumed, acts as alt and the terminal asks for the prefix;
// true when it wrote.
Result<bool> key_encode_alt_prefix(ByteWriter& writer, const KeyEvent& event,
                                   const KeyEncodeOptions& options);

// The xterm modifier parameter: 1 + shift 1 + alt 2 + ctrl 4 + super 8.
uint32_t key_encode_xterm_modifier(input::Mods mods);

}  // namespace plinket::runtime
