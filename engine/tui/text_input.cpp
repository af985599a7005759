/*
 * Edits a line of text held in a gap buffer: the bytes before the cursor sit at the front, those
 * after it at the back, and the free gap lies between them. Moving the cursor carries bytes across
 * the gap, deleting widens the gap over them, and inserting fills it from the left. Plain moves
 * and deletes work on whole grapheme clusters, word commands on classes of characters. Key
 * handling looks for an editing command first and otherwise inserts the key's text.
 */
#include "engine/tui/text_input.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "engine/config/values/utf8.h"
#include "engine/tui/grapheme_iter.h"
#include "engine/tui/tui_codepoint.h"
#include "engine/tui/tui_key.h"

namespace plinket::tui {
namespace {

// Added at each growth on top of doubling, so that typing seldom allocates.
constexpr size_t kGrowthSlack = 512;

// The three parts fill the buffer exactly, so this length is derived and never stored.
size_t second_len(const TextInput& input) { return input.buffer.size() - input.first_len - input.gap_len; }
char* second_start(TextInput& input) { return input.buffer.data() + input.first_len + input.gap_len; }

// The last n bytes before the cursor go behind the gap.
void shift_left(TextInput& input, size_t n) {
  if (n == 0) return;
  // The ranges overlap when n exceeds the gap, hence memmove. The copy must come before
  // `first_len` changes, because second_start depends on it.
  std::memmove(second_start(input) - n, input.buffer.data() + input.first_len - n, n);
  input.first_len -= n;
}

// The first n bytes after the cursor come before the gap.
void shift_right(TextInput& input, size_t n) {
  if (n == 0) return;
  std::memmove(input.buffer.data() + input.first_len, second_start(input), n);
  input.first_len += n;
}

// Head and tail keep their ends of the larger buffer, and the new room joins the gap. If
// allocation fails, the input is left as it was.
Result<void> grow(TextInput& input, size_t needed) {
  const size_t capacity = input.buffer.size();
  std::span<char> grown = input.allocator.alloc_array<char>(needed + capacity + kGrowthSlack);
  if (grown.empty()) return fail(Error::OutOfMemory);
  // Measured while the old buffer is still in place; after the swap the same call would give a
  // wrong length.
  const size_t tail = second_len(input);
  if (input.first_len > 0) std::memcpy(grown.data(), input.buffer.data(), input.first_len);
  if (tail > 0) std::memcpy(grown.data() + grown.size() - tail, second_start(input), tail);
  input.allocator.free_array(input.buffer);
  input.buffer = grown;
  // From an empty input and one needed byte, the buffer and the gap are both 513 bytes.
  input.gap_len = grown.size() - input.first_len - tail;
  return {};
}

// A malformed byte is a character of one byte that belongs to no class.
struct Character {
  std::optional<char32_t> codepoint;
  size_t length;
};

Character character_at(std::string_view text) {
  auto decoded = config::utf8_decode(text);
  // Length 1 lets the scans get past bad bytes instead of stopping at them.
  if (!decoded) return {std::nullopt, 1};
  return {char32_t(decoded->codepoint), decoded->length};
}

// The character that ends at the end of `text`.
Character character_before(std::string_view text) {
  // The text must not be empty. The search goes back over at most three continuation bytes to a
  // possible lead byte.
  size_t start = text.size() - 1;
  while (start > 0 && text.size() - start < 4 && (uint8_t(text[start]) & 0xC0) == 0x80) start--;
  const Character c = character_at(text.substr(start));
  // The decoded character must reach exactly to the end. In "a" followed by a stray 0x80, the
  // decode at "a" stops one byte short, so the stray byte counts alone.
  if (c.codepoint && start + c.length == text.size()) return c;
  return {std::nullopt, 1};
}

bool word_character(const Character& c) {
  return c.codepoint && (*c.codepoint == '_' || tui_codepoint_props(*c.codepoint).word);
}

bool whitespace_character(const Character& c) {
  if (!c.codepoint) return false;
  const char32_t v = *c.codepoint;
  return (v >= 9 && v <= 13) || v == ' ' || v == 0x85 || tui_codepoint_props(v).separator;
}

using CharacterClass = bool (*)(const Character&);

// A malformed byte passes both negated tests, so word moves skip it like punctuation and
// whitespace deletion takes it along.
bool not_word(const Character& c) { return !word_character(c); }
bool not_whitespace(const Character& c) { return !whitespace_character(c); }

// Bytes from the start of `text` over characters of `skip_first`, then of `skip_then`.
size_t scan_forward(std::string_view text, CharacterClass skip_first, CharacterClass skip_then) {
  size_t at = 0;
  for (CharacterClass skip : {skip_first, skip_then}) {
    while (at < text.size()) {
      const Character c = character_at(text.substr(at));
      if (!skip(c)) break;
      at += c.length;
    }
  }
  return at;
}

// The same backwards from the end of `text`.
size_t scan_backward(std::string_view text, CharacterClass skip_first, CharacterClass skip_then) {
  // With the same two classes, "foo bar  " gives 5 here: two blanks and "bar".
  size_t end = text.size();
  for (CharacterClass skip : {skip_first, skip_then}) {
    while (end > 0) {
      const Character c = character_before(text.substr(0, end));
      if (!skip(c)) break;
      end -= c.length;
    }
  }
  return text.size() - end;
}

// Length of the last grapheme cluster of `text`.
size_t last_cluster_len(std::string_view text) {
  size_t last = 0;
  while (last < text.size()) {
    const size_t n = grapheme_first_cluster(text.substr(last)).size();
    if (last + n >= text.size()) break;
    last += n;
  }
  return text.size() - last;
}

}  // namespace

// Leaves a valid empty input, whose lengths agree with the empty buffer.
void text_input_deinit(TextInput& input) {
  input.allocator.free_array(input.buffer);
  input.buffer = {};
  input.first_len = input.gap_len = 0;
}

// This view and the one after the cursor point into the buffer, so they hold only until the next
// edit or cursor move.
std::string_view text_input_before_cursor(const TextInput& input) { return {input.buffer.data(), input.first_len}; }

std::string_view text_input_after_cursor(const TextInput& input) {
  return {input.buffer.data() + input.first_len + input.gap_len, second_len(input)};
}

size_t text_input_len(const TextInput& input) { return input.buffer.size() - input.gap_len; }

// `bytes` must not point into this input's own buffer, which growing frees. If growing fails
// midway, the clusters already inserted stay.
Result<void> text_input_insert_slice(TextInput& input, std::string_view bytes) {
  while (!bytes.empty()) {
    const std::string_view cluster = grapheme_first_cluster(bytes);
    // An exact fit grows as well, so some gap remains after each insertion.
    if (cluster.size() >= input.gap_len) {
      if (auto grown = grow(input, cluster.size()); !grown) return grown;
    }
    std::memcpy(input.buffer.data() + input.first_len, cluster.data(), cluster.size());  // never empty
    input.first_len += cluster.size();
    input.gap_len -= cluster.size();
    bytes.remove_prefix(cluster.size());
  }
  return {};
}

void text_input_move_left(TextInput& input) { shift_left(input, last_cluster_len(text_input_before_cursor(input))); }

void text_input_move_right(TextInput& input) {
  shift_right(input, grapheme_first_cluster(text_input_after_cursor(input)).size());
}

// The bytes stay in the buffer; only the lengths change, and at the start of the text n is 0.
void text_input_delete_backward(TextInput& input) {
  const size_t n = last_cluster_len(text_input_before_cursor(input));
  input.first_len -= n;
  input.gap_len += n;
}

void text_input_delete_forward(TextInput& input) {
  // The gap swallows the bytes right behind it, so the cursor does not move.
  input.gap_len += grapheme_first_cluster(text_input_after_cursor(input)).size();
}

void text_input_move_start(TextInput& input) { shift_left(input, input.first_len); }
void text_input_move_end(TextInput& input) { shift_right(input, second_len(input)); }
// Everything behind the first part becomes gap, which leaves the second part empty.
void text_input_delete_to_end(TextInput& input) { input.gap_len = input.buffer.size() - input.first_len; }

void text_input_delete_to_start(TextInput& input) {
  input.gap_len += input.first_len;
  input.first_len = 0;
}

// In "foo bar" the first move stops after "foo" and the second, crossing the blank, after "bar".
void text_input_move_word_forward(TextInput& input) {
  shift_right(input, scan_forward(text_input_after_cursor(input), not_word, word_character));
}

void text_input_move_word_backward(TextInput& input) {
  shift_left(input, scan_backward(text_input_before_cursor(input), not_word, word_character));
}

void text_input_delete_word_forward(TextInput& input) {
  input.gap_len += scan_forward(text_input_after_cursor(input), not_word, word_character);
}

void text_input_delete_word_backward(TextInput& input) {
  const size_t before = input.first_len;
  text_input_move_word_backward(input);
  // The move has put the word directly behind the gap, so widening the gap by the distance moved
  // removes it.
  input.gap_len += before - input.first_len;
}

// Punctuation does not stop this one: from the end of "a foo.bar " it removes "foo.bar ", where
// the word version removes just "bar ".
void text_input_delete_to_whitespace_backward(TextInput& input) {
  const size_t n = scan_backward(text_input_before_cursor(input), whitespace_character, not_whitespace);
  input.first_len -= n;
  input.gap_len += n;
}

namespace {

// `mods` is handed to the key matcher together with the codepoint, so the same letter can serve
// two commands, as b does with ctrl and alt.
struct KeyBinding {
  char32_t codepoint;
  uint8_t mods;
  void (*edit)(TextInput&);
};

constexpr uint8_t kCtrl = TuiKeyMods::ctrl;
constexpr uint8_t kAlt = TuiKeyMods::alt;

// Tried in order; the first match edits.
constexpr KeyBinding kKeyBindings[] = {
    {tui_key::backspace, 0, text_input_delete_backward},
    {tui_key::delete_key, 0, text_input_delete_forward},
    {'d', kCtrl, text_input_delete_forward},
    {tui_key::left, 0, text_input_move_left},
    {'b', kCtrl, text_input_move_left},
    {tui_key::right, 0, text_input_move_right},
    {'f', kCtrl, text_input_move_right},
    {'a', kCtrl, text_input_move_start},
    {tui_key::home, 0, text_input_move_start},
    {'e', kCtrl, text_input_move_end},
    {tui_key::end, 0, text_input_move_end},
    {'k', kCtrl, text_input_delete_to_end},
    {'u', kCtrl, text_input_delete_to_start},
    {'b', kAlt, text_input_move_word_backward},
    {tui_key::left, kAlt, text_input_move_word_backward},
    {'f', kAlt, text_input_move_word_forward},
    {tui_key::right, kAlt, text_input_move_word_forward},
    {tui_key::backspace, kAlt, text_input_delete_word_backward},
    {'w', kCtrl, text_input_delete_to_whitespace_backward},
    {'d', kAlt, text_input_delete_word_forward},
};

}  // namespace

// True means the key was used, even when the edit had nothing to change, such as backspace at the
// start. False leaves the key to the caller and the text untouched.
Result<bool> text_input_handle_key(TextInput& input, const TuiKey& key) {
  for (const KeyBinding& binding : kKeyBindings) {
    if (!tui_key_matches(key, binding.codepoint, binding.mods)) continue;
    binding.edit(input);
    return true;
  }
  // Reached when no binding matched, so a bound key never inserts its text. One control character
  // in the text rejects all of it.
  if (!key.text || key.text->empty()) return false;
  // A control character would sit invisible in the text and reach the
  // terminal as a raw byte when the field is drawn.
  if (std::ranges::any_of(*key.text, [](char b) { return uint8_t(b) < 0x20 || b == 0x7F; })) return false;
  if (auto inserted = text_input_insert_slice(input, *key.text); !inserted) return fail(inserted.error());
  return true;
}

}  // namespace plinket::tui
