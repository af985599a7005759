// The plain text of a selection: soft-wrapped rows joined into one line,
// block selections by their columns, row by row, optionally with the cell behind every
// output byte. Copying, the link search, the mouse code, searching and the
// host's text reads all get selected text here. Callers hold the terminal
// mutex.
#pragma once

#include <cstddef>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/terminal/screen/selection.h"

namespace plinket::terminal {
struct Screen;
struct FormatterPinMap;
}  // namespace plinket::terminal

namespace plinket::runtime {

struct SelectionStringOptions {
  terminal::Selection selection;
  bool trim = false;
};

// Invariant: `text` holds `length` bytes and a NUL, `length` + 1 bytes from
// the allocator that made it (null only in an empty record).
struct SelectionText {
  char* text = nullptr;
  size_t length = 0;
};

// With `pin_map`, the map is filled beside the text from the same
// allocator. OutOfMemory leaves nothing allocated but what the map held
// before.
Result<SelectionText> selection_string(terminal::Screen& screen, const Allocator& allocator,
                                       const SelectionStringOptions& options,
                                       terminal::FormatterPinMap* pin_map = nullptr);

// Frees the text and, when given, the pin map filled beside it.
void selection_text_free(SelectionText& text, terminal::FormatterPinMap* pin_map, const Allocator& allocator);

}  // namespace plinket::runtime
