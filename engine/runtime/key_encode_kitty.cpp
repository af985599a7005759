/*
 * Encodes a key event for a program that has set kitty flags, as nothing, raw text or bytes, or an
 * escape code. key_encode_kitty first drops unreported releases, then looks up the key's code,
 * then tries the plain forms, and only then hands over to write_escape_code. That function
 * assembles code, alternates, modifiers with event type, and text in this fixed order, since the
 * fields are told apart by position. The text helpers depend on UTF-8 having been validated before
 * they decode.
 */
#include "engine/runtime/key_encode_kitty.h"

#include "engine/config/values/utf8.h"
#include "engine/runtime/key_ascii.h"
#include "engine/runtime/key_text.h"
#include "engine/runtime/kitty_functional_keys.h"

namespace plinket::runtime {

namespace {

using input::Key;
using input::kModAlt;
using input::kModCtrl;
using input::kModShift;
using input::kModSuper;

// The final character selects the layout in write_escape_code: 'u' and '~' carry the code number,
// while other finals identify the key by themselves.
struct EscapeCode {
  uint32_t code;
  char final;
  bool modifier_key;
};

// The kitty modifier value, from every modifier held, consumed or not: the
// xterm parameter with the lock keys on top.
uint32_t kitty_modifier(input::Mods mods) {
  // Caps lock alone gives 1 + 64 = 65; ctrl with num lock gives 1 + 4 + 128 = 133.
  uint32_t value = key_encode_xterm_modifier(mods);
  if ((mods & input::kModCapsLock) != 0) value += 64;
  if ((mods & input::kModNumLock) != 0) value += 128;
  return value;
}

Result<void> write_separated(ByteWriter& writer, std::string_view separator, uint32_t value) {
  if (auto r = byte_writer_write_text(writer, separator); !r) return r;
  return byte_writer_write_decimal(writer, value);
}

// Valid UTF-8 with no control codepoint.
bool plain_text(std::string_view text) {
  // Must come first: the loop dereferences the decoded value without a test. Empty text passes, so
  // the caller checks for it.
  if (!config::utf8_valid(text)) return false;
  for (size_t at = 0; at < text.size();) {
    std::optional<config::Utf8Decoded> decoded = config::utf8_decode(text.substr(at));
    if (key_text_is_control(decoded->codepoint)) return false;
    at += decoded->length;
  }
  return true;
}

struct TextCodepoints {
  uint32_t first = 0;
  size_t count = 0;
};

// The text must be valid UTF-8, because the decode result is used unchecked. When count is 0,
// first means nothing.
TextCodepoints text_codepoints(std::string_view text) {
  TextCodepoints codepoints;
  for (size_t at = 0; at < text.size(); ++codepoints.count) {
    std::optional<config::Utf8Decoded> decoded = config::utf8_decode(text.substr(at));
    if (codepoints.count == 0) codepoints.first = decoded->codepoint;
    at += decoded->length;
  }
  return codepoints;
}

// ":" shifted key ":" base-layout key, for printable codes of valid text.
Result<void> write_alternates(ByteWriter& writer, const KeyEvent& event, uint32_t code) {
  if (code < 0x20 || code == 0x7F || !config::utf8_valid(event.text)) return {};
  TextCodepoints text = text_codepoints(event.text);
  std::optional<uint32_t> shifted;
  // Shift+a has text 'A' (65) against code 97, so 65 is the shifted key; text equal to the code
  // adds nothing.
  if (text.count > 0 && (event.mods & kModShift) != 0 && text.first != code) shifted = text.first;
  std::optional<uint32_t> base;
  // The US key is given when it differs from the code and from the text's only codepoint: code
  // 1092 typed on key_a gives 97. Text of several codepoints suppresses it.
  if (std::optional<uint8_t> ascii = key_ascii(event.key); ascii && *ascii != code) {
    if (text.count == 0 || (text.count == 1 && *ascii != text.first)) base = *ascii;
  }
  if (shifted) {
    if (auto r = write_separated(writer, ":", *shifted); !r) return r;
    if (base) return write_separated(writer, ":", *base);
    return {};
  }
  // The double colon keeps the shifted slot empty so that the base key stays in third place, as in
  // 1092::97.
  if (base) return write_separated(writer, "::", *base);
  return {};
}

// The printable codepoints of the text, unless a modifier makes the key a
// command rather than typing.
Result<void> write_text_field(ByteWriter& writer, const KeyEvent& event, const KeyEncodeOptions& options,
                              bool modifiers_written) {
  if (!config::utf8_valid(event.text)) return {};
  // Alt that composes text does not suppress the field: with the option off, alt+b producing
  // U+222B still reports 8747.
  bool alt = (event.mods & kModAlt) != 0 && key_encode_alt_counts(options.option_as_alt, event.mods);
  if ((event.mods & (kModCtrl | kModSuper)) != 0 || alt) return {};
  bool first = true;
  for (size_t at = 0; at < event.text.size();) {
    std::optional<config::Utf8Decoded> decoded = config::utf8_decode(event.text.substr(at));
    at += decoded->length;
    if (key_text_is_control(decoded->codepoint)) continue;
    // Text is the third parameter, so with no modifiers written a second ';' holds their empty
    // place, as in 97;;97u. Further codepoints are joined by ':'.
    std::string_view separator = !first ? ":" : modifiers_written ? ";" : ";;";
    if (auto r = write_separated(writer, separator, decoded->codepoint); !r) return r;
    first = false;
  }
  return {};
}

Result<void> write_escape_code(ByteWriter& writer, const KeyEvent& event, const KeyEncodeOptions& options,
                               EscapeCode code, uint32_t event_type) {
  uint8_t flags = options.kitty_flags;
  uint32_t value = kitty_modifier(event.mods);
  // Here the number is a constant 1, written only when modifiers or an event type must follow it:
  // plain up is ESC [A, and releasing ctrl+up is ESC [1;5:3A.
  if (code.final != 'u' && code.final != '~') {
    if (auto r = byte_writer_write_text(writer, "\x1b["); !r) return r;
    if (event_type == 0 && value > 1) {
      if (auto r = write_separated(writer, "1;", value); !r) return r;
    } else if (event_type != 0) {
      if (auto r = write_separated(writer, "1;", value); !r) return r;
      if (auto r = write_separated(writer, ":", event_type); !r) return r;
    }
    return byte_writer_write_byte(writer, static_cast<uint8_t>(code.final));
  }

  if (auto r = byte_writer_write_text(writer, "\x1b["); !r) return r;
  if (auto r = byte_writer_write_decimal(writer, code.code); !r) return r;
  if ((flags & kKittyReportAlternates) != 0) {
    if (auto r = write_alternates(writer, event, code.code); !r) return r;
  }
  bool modifiers_written = false;
  // A press (1) is left implicit in this form. Repeat and release write the modifiers even when
  // the value is 1, because the event type hangs on them: releasing 'a' gives 97;1:3u.
  if (event_type == 2 || event_type == 3) {
    if (auto r = write_separated(writer, ";", value); !r) return r;
    if (auto r = write_separated(writer, ":", event_type); !r) return r;
    modifiers_written = true;
  } else if (value > 1) {
    if (auto r = write_separated(writer, ";", value); !r) return r;
    modifiers_written = true;
  }
  if ((flags & kKittyReportText) != 0 && event_type != 3) {
    if (auto r = write_text_field(writer, event, options, modifiers_written); !r) return r;
  }
  return byte_writer_write_byte(writer, static_cast<uint8_t>(code.final));
}

}  // namespace

Result<void> key_encode_kitty(ByteWriter& writer, const KeyEvent& event, const KeyEncodeOptions& options) {
  uint8_t flags = options.kitty_flags;
  bool release = event.action == KeyAction::release;
  bool enter_tab_backspace = event.key == Key::enter || event.key == Key::tab || event.key == Key::backspace;
  // Event reporting alone does not cover releases of enter, tab and backspace; they need
  // report-all as well.
  bool reported_release =
      (flags & kKittyReportEvents) != 0 && (!enter_tab_backspace || (flags & kKittyReportAll) != 0);
  if (release && !reported_release) return {};

  std::optional<EscapeCode> code;
  // A functional code takes precedence over the unshifted codepoint; with neither, code stays
  // empty and the text is the fallback.
  std::optional<KittyFunctionalKey> functional = kitty_functional_key(event.key);
  if (functional) {
    code = EscapeCode{functional->code, functional->final, functional->modifier_key};
  } else if (event.unshifted_codepoint != 0) {
    code = EscapeCode{event.unshifted_codepoint, 'u', false};
  }

  // While text is being composed, only modifier keys go on, and they still need report-all below.
  if (event.composing) {
    if (!functional || !functional->modifier_key) return {};
  } else {
    bool one_control = key_text_one_control_byte(event.text);
    // With text other than a single control byte, backspace sends nothing and enter sends that
    // text instead of its own code.
    if (event.key == Key::backspace && !event.text.empty() && !one_control) return {};
    if (event.key == Key::enter && !event.text.empty() && !one_control)
      return byte_writer_write_text(writer, event.text);
    input::Mods binding = key_event_binding_mods(event);
    // Shift consumed in typing 'A' leaves 0, so 'A' can go out as text. Without text,
    // consumed_mods is disregarded and every binding modifier counts.
    input::Mods unconsumed = event.text.empty() ? binding : binding & ~event.consumed_mods;
    // Without report-all, releases of backspace, tab and enter have already returned above, so
    // only the text case has to test release.
    if ((flags & kKittyReportAll) == 0 && unconsumed == 0) {
      if (event.key == Key::backspace) return byte_writer_write_byte(writer, 0x7F);
      if (event.key == Key::tab) return byte_writer_write_byte(writer, 0x09);
      if (event.key == Key::enter) return byte_writer_write_byte(writer, 0x0D);
      // Control text such as escape's 0x1B fails plain_text and goes on to the escape code, ESC
      // [27u.
      if (!release && !event.text.empty() && plain_text(event.text))
        return byte_writer_write_text(writer, event.text);
    }
  }

  if (!code) {
    if (release) return {};
    return byte_writer_write_text(writer, event.text);
  }
  if (code->modifier_key && (flags & kKittyReportAll) == 0) return {};

  uint32_t event_type = 0;
  // 0 means event types were not requested; 1 is press, 2 repeat and 3 release.
  if ((flags & kKittyReportEvents) != 0) event_type = release ? 3 : event.action == KeyAction::repeat ? 2 : 1;
  return write_escape_code(writer, event, options, *code, event_type);
}

}  // namespace plinket::runtime
