// The editable one-line text of a terminal interface: a gap buffer of
// UTF-8 bytes with the cursor at the gap. Edits next to the cursor cost only
// the bytes moved across the gap; the cursor moves by grapheme cluster or by
// word, and typed text is inserted one whole cluster at a time.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/tui/tui_event.h"

namespace plinket::tui {

// Invariant: first_len + gap_len <= buffer.size(). The text before the
// cursor is buffer[0, first_len); the text after it is the last
// buffer.size() - first_len - gap_len bytes. The buffer is the allocator's.
struct TextInput {
  Allocator allocator = c_allocator();
  std::span<char> buffer;
  size_t first_len = 0;
  size_t gap_len = 0;
};

void text_input_deinit(TextInput& input);

std::string_view text_input_before_cursor(const TextInput& input);
std::string_view text_input_after_cursor(const TextInput& input);
size_t text_input_len(const TextInput& input);

// Inserts at the cursor, cluster by cluster; on OutOfMemory the clusters
// before the failing one stay inserted.
Result<void> text_input_insert_slice(TextInput& input, std::string_view bytes);

// One grapheme cluster.
void text_input_move_left(TextInput& input);
void text_input_move_right(TextInput& input);
void text_input_delete_backward(TextInput& input);
void text_input_delete_forward(TextInput& input);

// The whole line.
void text_input_move_start(TextInput& input);
void text_input_move_end(TextInput& input);
void text_input_delete_to_end(TextInput& input);
void text_input_delete_to_start(TextInput& input);

// A word is a run of letters, marks, numbers, connector punctuation and
// underscores; a motion first skips what is not word, then the word.
void text_input_move_word_forward(TextInput& input);
void text_input_move_word_backward(TextInput& input);
void text_input_delete_word_forward(TextInput& input);
void text_input_delete_word_backward(TextInput& input);
// Whitespace, then everything up to the whitespace before it.
void text_input_delete_to_whitespace_backward(TextInput& input);

// The editing keys of a search field, then any key with text inserted;
// false for a key it does not take.
Result<bool> text_input_handle_key(TextInput& input, const TuiKey& key);

}  // namespace plinket::tui
