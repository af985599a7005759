/*
 * Formats the selected part of a screen into a growing buffer, ends it with a NUL and hands the
 * caller a block cut to exactly that size; each failing path frees the buffer instead. The freeing
 * function works out the block's size from the length, so a record must come back to it unchanged.
 */
#include "engine/runtime/selection_string.h"

#include "engine/base/byte_writer.h"
#include "engine/terminal/formatter/formatter.h"
#include "engine/terminal/screen/screen.h"

namespace plinket::runtime {

Result<SelectionText> selection_string(terminal::Screen& screen, const Allocator& allocator,
                                       const SelectionStringOptions& options,
                                       terminal::FormatterPinMap* pin_map) {
  // A block keeps its rows apart: joining them would run one row's columns
  // into the next.
  bool unwrap = !options.selection.rectangle;
  terminal::ScreenFormatter formatter{
      .screen = &screen,
      .options = {.format = terminal::FormatterFormat::plain, .unwrap = unwrap, .trim = options.trim},
      .selection = options.selection,
  };
  if (pin_map != nullptr) formatter.pin_map = terminal::FormatterPinMapRef{allocator, pin_map};
  ByteWriterGrowing out(allocator);
  Result<void> written = terminal::formatter_format_screen(formatter, out.writer);
  if (written) written = byte_writer_write_byte(out.writer, 0);
  if (!written) {
    byte_writer_growing_free(out);
    return fail(Error::OutOfMemory);
  }
  // Shrunk to the exact size, which is what the text is freed with.
  size_t length = out.writer.end - 1;
  // The length leaves out the NUL just written: for "abc" the writer ends at 4, the length is 3
  // and the block 4 bytes. From here the text owns the buffer, so only the failing paths free
  // `out`.
  void* text = allocator.realloc(out.writer.buffer, out.writer.capacity, 1, length + 1);
  if (text == nullptr) {
    byte_writer_growing_free(out);
    return fail(Error::OutOfMemory);
  }
  return SelectionText{.text = static_cast<char*>(text), .length = length};
}

void selection_text_free(SelectionText& text, terminal::FormatterPinMap* pin_map,
                         const Allocator& allocator) {
  // Clearing the record afterwards makes a second call skip this free.
  if (text.text != nullptr) allocator.free(text.text, text.length + 1, 1);
  text = {};
  if (pin_map != nullptr) terminal::formatter_pin_map_deinit(*pin_map, allocator);
}

}  // namespace plinket::runtime
