/*
 * Encodes a key for programs that have set no kitty flags by trying a chain of steps, the first
 * that handles the key ending it. Function key sequences come first, then the modify-other-keys
 * form, control characters, the alt prefix and finally the plain text. The order matters, because
 * a later step would also accept many keys that an earlier one claims. Releases and composing
 * events send nothing.
 */
#include "engine/runtime/key_encode_legacy.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "engine/runtime/key_ascii.h"
#include "engine/runtime/key_text.h"
#include "engine/runtime/pc_style_function_keys.h"

namespace plinket::runtime {

namespace {

using input::Key;
using input::kModAlt;
using input::kModCtrl;
using input::kModShift;
using input::kModSuper;

// done ends the chain, even when the key was deliberately given no bytes; next means nothing was
// written and the following step may try.
enum class Step : uint8_t { done, next };

// The control byte of a character typed with ctrl, for 0x20 to 0x7E; -1
// where there is none ("i", "m" and "[" among them, since tab, enter and
// escape have keys of their own).
constexpr std::array<int16_t, 128> kCtrlSequence = [] {
  std::array<int16_t, 128> table{};
  // -1 marks a missing entry because 0x00 is a real control byte; the signed 16-bit type holds
  // both.
  table.fill(-1);
  for (char c : std::string_view{" 2@"}) table[static_cast<uint8_t>(c)] = 0x00;
  // Letters map to their place in the alphabet, so 'c' gives 3. Upper case has no entries, which
  // is why control_character looks up the unshifted letter.
  for (char c = 'a'; c <= 'z'; ++c)
    if (c != 'i' && c != 'm') table[static_cast<uint8_t>(c)] = static_cast<int16_t>(c - 'a' + 1);
  table['3'] = 0x1B;
  for (char c : std::string_view{"4\\"}) table[static_cast<uint8_t>(c)] = 0x1C;
  for (char c : std::string_view{"5]"}) table[static_cast<uint8_t>(c)] = 0x1D;
  for (char c : std::string_view{"6^~"}) table[static_cast<uint8_t>(c)] = 0x1E;
  for (char c : std::string_view{"7/_"}) table[static_cast<uint8_t>(c)] = 0x1F;
  for (char c : std::string_view{"8?"}) table[static_cast<uint8_t>(c)] = 0x7F;
  // These digits map to themselves: ctrl+1 sends a plain '1'.
  for (char c : std::string_view{"019"}) table[static_cast<uint8_t>(c)] = c;
  return table;
}();
// Counts 3 + 24 + 1 + 2 + 2 + 3 + 3 + 2 + 3 entries; a character listed in two groups would lower
// the sum and stop the build.
static_assert(std::count_if(kCtrlSequence.begin(), kCtrlSequence.end(), [](int16_t b) { return b >= 0; }) == 43);

std::optional<uint8_t> ctrl_sequence(uint32_t character) {
  // The range test must precede the lookup: characters up to 255 arrive here, and the table has
  // 128 entries.
  if (character < 0x20 || character > 0x7E || kCtrlSequence[character] < 0) return std::nullopt;
  return static_cast<uint8_t>(kCtrlSequence[character]);
}

bool condition_holds(ModeCondition condition, bool mode) {
  // Apart from any, a condition of on needs the mode set and any other value needs it clear.
  return condition == ModeCondition::any || (condition == ModeCondition::on) == mode;
}

bool entry_applies(const PcStyleKeyEntry& entry, input::Mods mods, const KeyEncodeOptions& options) {
  bool keypad_application = options.keypad_key_application && !options.ignore_keypad_with_numlock;
  if (!condition_holds(entry.cursor, options.cursor_key_application) ||
      !condition_holds(entry.keypad, keypad_application) ||
      !condition_holds(entry.modify_other_keys, options.modify_other_keys_2))
    return false;
  // mods_some refuses a key without modifiers; the mask then compares only the bits the entry
  // cares about.
  if (entry.mods_some && mods == 0) return false;
  return (mods & entry.mods_mask) == entry.mods_value;
}

// An entry's bytes with '$' replaced by the modifier parameter.
Result<void> write_entry(ByteWriter& writer, std::string_view sequence, input::Mods mods) {
  // Only the first '$' is replaced: ESC [1;$A with ctrl becomes ESC [1;5A.
  size_t dollar = sequence.find('$');
  if (dollar == std::string_view::npos) return byte_writer_write_text(writer, sequence);
  if (auto r = byte_writer_write_text(writer, sequence.substr(0, dollar)); !r) return r;
  if (auto r = byte_writer_write_decimal(writer, key_encode_xterm_modifier(mods)); !r) return r;
  return byte_writer_write_text(writer, sequence.substr(dollar + 1));
}

Result<Step> pc_style_key(ByteWriter& writer, const KeyEvent& event, const KeyEncodeOptions& options) {
  std::span<const PcStyleKeyEntry> entries = pc_style_function_keys(event.key);
  if (entries.empty()) return Step::next;
  // Text from the layout that is not the key's own control byte wins.
  if (!event.text.empty() && !key_text_one_control_byte(event.text)) {
    // Backspace with such text is swallowed, while enter and escape leave the text to later steps.
    // Other keys still use their table entry.
    if (event.key == Key::backspace) return Step::done;
    if (event.key == Key::enter || event.key == Key::escape) return Step::next;
  }
  input::Mods mods = key_event_binding_mods(event);
  // The first entry that applies wins, so the order of the table matters.
  for (const PcStyleKeyEntry& entry : entries) {
    if (!entry_applies(entry, mods, options)) continue;
    std::string_view sequence =
        options.backarrow_key_mode && !entry.alternate.empty() ? entry.alternate : entry.sequence;
    if (auto r = write_entry(writer, sequence, mods); !r) return fail(r.error());
    return Step::done;
  }
  return Step::next;
}

Result<Step> modify_other_keys(ByteWriter& writer, const KeyEvent& event, const KeyEncodeOptions& options) {
  if (!options.modify_other_keys_2) return Step::next;
  std::optional<uint32_t> c = key_text_single_codepoint(event.text);
  if (!c) return Step::next;
  input::Mods mods = key_event_binding_mods(event);
  // Alt that composes text is removed, so it neither triggers the sequence nor counts in its
  // parameter.
  if (!key_encode_alt_counts(options.option_as_alt, event.mods)) mods &= ~kModAlt;
  // From 0x40 to 0x7F shift alone is enough: shift+a gives ESC [27;2;65~. Elsewhere shift alone
  // counts only for space, so a typed '!' goes on as text.
  bool encode = (*c >= 0x40 && *c <= 0x7F)
                    ? mods != 0
                    : (mods & ~kModShift) != 0 || (*c == ' ' && (mods & kModShift) != 0);
  if (!encode) return Step::next;
  if (auto r = key_encode_modify_other_keys(writer, key_encode_xterm_modifier(mods), *c); !r)
    return fail(r.error());
  return Step::done;
}

Result<Step> control_character(ByteWriter& writer, const KeyEvent& event) {
  input::Mods mods = key_event_binding_mods(event);
  if ((mods & kModCtrl) == 0) return Step::next;
  input::Mods without_alt = mods & ~kModAlt;

  // One-byte text is the candidate. Otherwise the US key stands in when ctrl is the only modifier
  // besides alt, so ctrl with U+0444 on key_a becomes 'a' and sends 0x01.
  std::optional<uint32_t> candidate;
  if (event.text.size() == 1) {
    candidate = static_cast<uint8_t>(event.text[0]);
  } else if (std::optional<uint8_t> ascii = key_ascii(event.key); ascii && without_alt == kModCtrl) {
    candidate = *ascii;
  }
  if (candidate) {
    // Outside this range shift was only needed to type the character and is ignored: ctrl+shift
    // typing '?' gives 0x7F. Within it, as for 'A' or '@', shift fails the comparison and the key
    // goes on to the CSI u form.
    bool shift_counts = *candidate >= 0x40 && *candidate <= 0x5A;
    input::Mods compared = shift_counts ? without_alt : without_alt & ~kModShift;
    if (compared == kModCtrl) {
      bool upper = *candidate >= 'A' && *candidate <= 'Z';
      uint32_t unshifted = event.unshifted_codepoint;
      // Ctrl with 'A' typed without shift looks up the unshifted 'a' and sends 0x01.
      uint32_t looked_up = upper && unshifted >= 1 && unshifted <= 255 ? unshifted : *candidate;
      if (std::optional<uint8_t> control = ctrl_sequence(looked_up)) {
        // Held alt adds ESC before the control byte unless the layout consumed it.
        if ((mods & kModAlt) != 0 && (event.consumed_mods & kModAlt) == 0) {
          if (auto r = byte_writer_write_byte(writer, 0x1B); !r) return fail(r.error());
        }
        if (auto r = byte_writer_write_byte(writer, *control); !r) return fail(r.error());
        return Step::done;
      }
    }
  }

  std::optional<uint32_t> c = key_text_single_codepoint(event.text);
  if (!c) return Step::next;
  bool shift = (mods & kModShift) != 0;
  // Lower-casing lets the letter match the unshifted codepoint below: ctrl+shift+a becomes 97 with
  // m 6.
  if (shift && *c >= 'A' && *c <= 'Z') *c |= 0x20;
  uint32_t m = 1 + 4;
  if ((mods & kModAlt) != 0) m += 2;
  // Shift is left out when it is already part of the character: '@' typed on the 2 key stays 64
  // with m 5.
  if (shift && *c == event.unshifted_codepoint) m += 1;
  if (auto r = key_encode_csi_u(writer, *c, m); !r) return fail(r.error());
  return Step::done;
}

}  // namespace

Result<void> key_encode_legacy(ByteWriter& writer, const KeyEvent& event, const KeyEncodeOptions& options) {
  if (event.action == KeyAction::release || event.composing) return {};
  // Both functions share one signature; control_character takes no options and so runs after the
  // loop.
  for (auto step : {pc_style_key, modify_other_keys}) {
    Result<Step> stepped = step(writer, event, options);
    if (!stepped) return fail(stepped.error());
    if (*stepped == Step::done) return {};
  }
  Result<Step> control = control_character(writer, event);
  if (!control) return fail(control.error());
  if (*control == Step::done) return {};

  Result<bool> prefixed = key_encode_alt_prefix(writer, event, options);
  if (!prefixed) return fail(prefixed.error());
  if (*prefixed || event.text.empty()) return {};
  // Super blocks only the plain text; the steps above have already had their chance to send
  // something.
  if ((key_event_binding_mods(event) & kModSuper) != 0) return {};
  return byte_writer_write_text(writer, event.text);
}

}  // namespace plinket::runtime
