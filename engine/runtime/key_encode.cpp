/*
 * Turns a key event into the bytes for the program, using the kitty encoder when any kitty flag is
 * set and the legacy one otherwise. The options are a snapshot of the terminal's modes, so
 * encoding needs only the event and that snapshot. To build a message the event is encoded into a
 * stack array first, and encoded again into an allocated block only when the array is too small.
 * The sequence writers at the end serve the legacy encoder.
 */
#include "engine/runtime/key_encode.h"

#include <algorithm>
#include <array>

#include "engine/config/values/utf8.h"
#include "engine/runtime/key_encode_kitty.h"
#include "engine/runtime/key_encode_legacy.h"
#include "engine/runtime/keymap.h"
#include "engine/terminal/terminal.h"

namespace plinket::runtime {

namespace {

Result<void> write_escape(ByteWriter& writer, std::string_view text) {
  if (auto r = byte_writer_write_byte(writer, 0x1B); !r) return r;
  return byte_writer_write_text(writer, text);
}

}  // namespace

KeyEncodeOptions key_encode_options(const terminal::Terminal& terminal, OptionAsAlt option_as_alt) {
  using terminal::Mode;
  const terminal::ModeState& modes = terminal.modes;
  const terminal::KittyKeyboardFlags& kitty = terminal.active->kitty_keyboard;
  // The index mask keeps the lookup within eight stack slots, and 0x1F drops bits above the five
  // flags, so a stored 0x21 reads as 1.
  return {
      .option_as_alt = option_as_alt,
      .cursor_key_application = terminal::modes_get(modes, Mode::cursor_keys),
      .keypad_key_application = terminal::modes_get(modes, Mode::keypad_keys),
      .backarrow_key_mode = terminal::modes_get(modes, Mode::backarrow_key_mode),
      .ignore_keypad_with_numlock = terminal::modes_get(modes, Mode::ignore_keypad_with_numlock),
      .alt_esc_prefix = terminal::modes_get(modes, Mode::alt_esc_prefix),
      .modify_other_keys_2 = terminal.flags.modify_other_keys_2 != 0,
      .kitty_flags = static_cast<uint8_t>(kitty.stack[kitty.index & 7] & 0x1F),
  };
}

OptionAsAlt key_encode_option_as_alt(std::optional<OptionAsAlt> configured, input::Mods surface_mods) {
  if (configured) return *configured;
  // Tested before the layout is asked, so the layout has no say while alt is up.
  if ((surface_mods & input::kModAlt) == 0) return OptionAsAlt::false_;
  return keymap_option_as_alt() ? OptionAsAlt::true_ : OptionAsAlt::false_;
}

bool key_encode_alt_counts(OptionAsAlt option, input::Mods mods) {
  // The side bit set means right alt. It does not tell whether alt is held: left also yields true
  // with no alt down, so callers that need a held alt test kModAlt too.
  bool right = (mods & input::kModSideAlt) != 0;
  switch (option) {
    case OptionAsAlt::false_:
      return false;
    case OptionAsAlt::true_:
      return true;
    case OptionAsAlt::left:
      return !right;
    case OptionAsAlt::right:
      return right;
  }
  return false;
}

uint32_t key_encode_xterm_modifier(input::Mods mods) {
  // Starts at 1 so that no modifiers gives 1; ctrl+shift gives 1 + 1 + 4 = 6. Other bits, such as
  // the locks, add nothing.
  uint32_t m = 1;
  if ((mods & input::kModShift) != 0) m += 1;
  if ((mods & input::kModAlt) != 0) m += 2;
  if ((mods & input::kModCtrl) != 0) m += 4;
  if ((mods & input::kModSuper) != 0) m += 8;
  return m;
}

Result<void> key_encode(ByteWriter& writer, const KeyEvent& event, const KeyEncodeOptions& options) {
  if (options.kitty_flags != 0) return key_encode_kitty(writer, event, options);
  return key_encode_legacy(writer, event, options);
}

Result<std::optional<termio::TermioMessage>> key_encode_message(const KeyEvent& event,
                                                                const KeyEncodeOptions& options,
                                                                const Allocator& allocator) {
  // Left uninitialised: only the first fixed.end bytes are read.
  std::array<uint8_t, termio::kWriteInlineCapacity> inline_bytes;
  ByteWriter fixed = byte_writer_fixed(inline_bytes);
  Result<void> written = key_encode(fixed, event, options);
  if (written) {
    // Success with zero bytes gives no message rather than an empty one.
    if (fixed.end == 0) return std::nullopt;
    return termio::termio_message_write_inline({inline_bytes.data(), fixed.end});
  }
  // Only lack of room leads to the second attempt, which starts again from the first byte; the
  // partial output is dropped.
  if (written.error() != Error::NoSpaceLeft) return fail(written.error());

  ByteWriterGrowing growing(allocator);
  // Starting capacity: 20 bytes of text give max(40, 76) = 76, and 100 bytes give 200.
  size_t capacity = std::max<size_t>(event.text.size() * 2, 76);
  growing.writer.buffer = static_cast<uint8_t*>(allocator.alloc(capacity, 1));
  if (growing.writer.buffer == nullptr) return fail(Error::OutOfMemory);
  growing.writer.capacity = capacity;
  if (written = key_encode(growing.writer, event, options); !written) {
    byte_writer_growing_free(growing);
    return fail(written.error());
  }
  // The receiver frees the bytes by their length.
  size_t len = growing.writer.end;
  void* bytes = allocator.realloc(growing.writer.buffer, growing.writer.capacity, 1, len);
  // When realloc fails, the writer still holds the old block and it is released here. On success
  // the message owns the bytes, and growing must not be freed because its pointer may be stale.
  if (bytes == nullptr) {
    byte_writer_growing_free(growing);
    return fail(Error::OutOfMemory);
  }
  return termio::termio_message(termio::TermioMessageTag::write_owned,
                                termio::OwnedBytes{allocator, static_cast<uint8_t*>(bytes), len});
}

// m is written even when it is 1; codepoint 97 with m 5 gives ESC [97;5u.
Result<void> key_encode_csi_u(ByteWriter& writer, uint32_t codepoint, uint32_t m) {
  if (auto r = write_escape(writer, "["); !r) return r;
  if (auto r = byte_writer_write_decimal(writer, codepoint); !r) return r;
  if (auto r = byte_writer_write_byte(writer, ';'); !r) return r;
  if (auto r = byte_writer_write_decimal(writer, m); !r) return r;
  return byte_writer_write_byte(writer, 'u');
}

// The parameters come in the opposite order to key_encode_csi_u: m 5 and codepoint 97 give ESC
// [27;5;97~.
Result<void> key_encode_modify_other_keys(ByteWriter& writer, uint32_t m, uint32_t codepoint) {
  if (auto r = write_escape(writer, "[27;"); !r) return r;
  if (auto r = byte_writer_write_decimal(writer, m); !r) return r;
  if (auto r = byte_writer_write_byte(writer, ';'); !r) return r;
  if (auto r = byte_writer_write_decimal(writer, codepoint); !r) return r;
  return byte_writer_write_byte(writer, '~');
}

Result<bool> key_encode_alt_prefix(ByteWriter& writer, const KeyEvent& event,
                                   const KeyEncodeOptions& options) {
  // Alt that the layout used up to produce the text asks for no prefix.
  input::Mods unconsumed = key_event_binding_mods(event) & ~event.consumed_mods;
  if ((unconsumed & input::kModAlt) == 0 || !options.alt_esc_prefix ||
      !key_encode_alt_counts(options.option_as_alt, event.mods))
    return false;
  std::string_view text = event.text;
  char encoded[4];
  // Text that is not a single byte gives way to the unshifted codepoint when there is one: alt+b
  // that composed the three bytes of U+222B sends ESC b.
  if (text.size() != 1 && event.unshifted_codepoint != 0) {
    uint32_t codepoint = event.unshifted_codepoint;
    // Surrogates and values above U+10FFFF have no UTF-8 form. Returning false with nothing
    // written lets the legacy encoder go on to the event's own text.
    if ((codepoint >= 0xD800 && codepoint <= 0xDFFF) || codepoint > 0x10FFFF) return false;
    text = {encoded, config::utf8_encode(codepoint, encoded)};
  }
  if (text.empty()) return false;
  if (auto r = write_escape(writer, text); !r) return fail(r.error());
  return true;
}

}  // namespace plinket::runtime
