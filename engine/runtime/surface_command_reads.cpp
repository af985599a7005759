/*
 * Reads typed commands and their output back from the primary screen by its prompt marks and the
 * semantic kind of its cells. The readers walk prompts from the bottom up, narrow each to its
 * input cells and format those ranges into allocated text. The C functions clear their results
 * first and then read under the surface's lock, since pins into the pages hold only while the
 * terminal stands still. Finding nothing is a success with empty results; false means a null
 * result pointer or a failed read.
 */
#include "engine/runtime/surface_command_reads.h"

#include "engine/base/byte_writer.h"
#include "engine/base/global_state.h"
#include "engine/runtime/pin_cell.h"
#include "engine/runtime/screen_format_content.h"
#include "engine/runtime/screen_last_command.h"
#include "engine/runtime/surface_history.h"
#include "engine/runtime/surface_locked_read.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/page/page_list_iterator.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/screen/screen_prompt_iterator.h"
#include "engine/terminal/screen/selection_order.h"
#include "engine/terminal/terminal.h"

namespace plinket::runtime {

using terminal::Pin;
using terminal::PointTag;

namespace {

// Commands are read from the primary screen even while a full-screen program shows the alternate
// one.
bool has_primary(const terminal::Terminal& terminal) {
  return (terminal.screens.present & terminal::kScreenPrimaryBit) != 0 && terminal.screens.primary != nullptr;
}

// Starts at the very bottom and has no limit, so the first prompt it yields is the newest and the
// walk goes on up through the history.
terminal::PromptIterator prompts_upward(const terminal::Screen& screen) {
  return {.current = terminal::page_list_get_bottom_right(screen.pages, PointTag::screen),
          .limit = std::nullopt,
          .direction = terminal::Direction::up};
}

// The last cell before the next prompt below `prompt`, or of the screen.
Pin input_limit(const terminal::Screen& screen, Pin prompt) {
  terminal::PromptIterator below{
      .current = prompt, .limit = std::nullopt, .direction = terminal::Direction::down};
  terminal::screen_prompt_iterator_next(below);  // the prompt itself
  if (std::optional<Pin> next = terminal::screen_prompt_iterator_next(below)) {
    // With prompts on rows 10 and 14, the limit for the first is the last column of row 13.
    if (std::optional<Pin> above = pin_row_above(*next)) {
      above->x = pin_last_column(*above);
      return *above;
    }
  }
  return *terminal::page_list_get_bottom_right(screen.pages, PointTag::screen);
}

// Soft-wrapped rows are joined, so a command that wrapped over two rows comes back as one line,
// and trailing blanks are cut. The selection is untracked and holds only while the terminal does
// not change.
bool format_plain_into(terminal::Screen& screen, const CellRange& range, ByteWriter& writer) {
  terminal::ScreenFormatter formatter{
      .screen = &screen,
      .options = {.format = terminal::FormatterFormat::plain, .unwrap = true, .trim = true},
      .selection = terminal::selection_untracked(range.start, range.end, false),
  };
  return terminal::formatter_format_screen(formatter, writer).has_value();
}

// Frees by text.len, so the block must be exactly as long as the text.
void release(plinket_string_s& text, const Allocator& allocator) {
  if (text.ptr != nullptr) allocator.free(const_cast<char*>(text.ptr), text.len, 1);
  text = {};
}

}  // namespace

// For a row "$ ls" followed by output, the two prompt cells are skipped, the range opens at l and
// grows to s, and the first output cell with text ends the walk. Without input cells the result is
// empty.
std::optional<CellRange> prompt_input_range(const terminal::Screen& screen, Pin prompt) {
  terminal::CellIterator cells = terminal::cell_iterator(
      Pin{prompt.node, prompt.y, 0}, terminal::Direction::down, input_limit(screen, prompt));
  std::optional<CellRange> range;
  while (std::optional<Pin> cell = terminal::cell_iterator_next(cells)) {
    SemanticContent kind = pin_cell_semantic(*cell);
    // Blank output cells, such as the unused rest of a row, do not end the input; only output with
    // text does.
    if (kind == SemanticContent::output && pin_cell_has_text(*cell)) break;
    if (kind != SemanticContent::input) continue;
    if (!range) range = CellRange{*cell, *cell};
    range->end = *cell;
  }
  return range;
}

// Writes the inputs newest first, each followed by a zero byte. With an empty current prompt above
// which make and ls were run, the text is a zero, make, a zero, ls, a zero: 9 bytes. With
// max_entries 2 it stops after make.
bool surface_read_command_inputs(terminal::Terminal& terminal, uint64_t max_entries,
                                 const Allocator& allocator, plinket_string_s& out) {
  out = {};
  if (!has_primary(terminal) || max_entries == 0) return true;
  terminal::Screen& screen = *terminal.screens.primary;
  ByteWriterGrowing text(allocator);
  terminal::PromptIterator prompts = prompts_upward(screen);
  uint64_t entries = 0;
  bool written = true;
  while (written && entries < max_entries) {
    std::optional<Pin> prompt = terminal::screen_prompt_iterator_next(prompts);
    if (!prompt) break;
    std::optional<CellRange> input = prompt_input_range(screen, *prompt);
    // The newest prompt is the line being typed at: it is listed even empty.
    if (!input && entries > 0) continue;
    if (input) written = format_plain_into(screen, *input, text.writer);
    if (written) written = byte_writer_write_byte(text.writer, 0).has_value();
    ++entries;
  }
  if (!written) {
    byte_writer_growing_free(text);
    return false;
  }
  // No prompt was found: out stays empty, which differs from one empty entry, whose text is a
  // single zero byte.
  if (text.writer.end == 0) {
    byte_writer_growing_free(text);
    return true;
  }
  // Shrinks the block to the text's length, because the string is later freed by that length. If
  // this fails, the writer still owns the old block and frees it.
  void* exact = allocator.realloc(text.writer.buffer, text.writer.capacity, 1, text.writer.end);
  if (exact == nullptr) {
    byte_writer_growing_free(text);
    return false;
  }
  out = plinket_string_s{static_cast<const char*>(exact), text.writer.end, false};
  return true;
}

// Position 1, or 0, is the newest command above the waiting prompt. Prompts without input are not
// counted: with make, an empty prompt and ls going upward, position 2 is ls. Too few commands
// leave found false and return true.
bool surface_read_last_command(terminal::Terminal& terminal, const LastCommandRead& read,
                               const Allocator& allocator, LastCommand& out) {
  out = {};
  if (!has_primary(terminal)) return true;
  terminal::Screen& screen = *terminal.screens.primary;
  terminal::PromptIterator prompts = prompts_upward(screen);
  if (!terminal::screen_prompt_iterator_next(prompts)) return true;  // the prompt the shell waits at
  const uint64_t position = read.position == 0 ? 1 : read.position;
  uint64_t counted = 0;
  std::optional<Pin> prompt;
  std::optional<CellRange> input;
  while (counted < position) {
    prompt = terminal::screen_prompt_iterator_next(prompts);
    if (!prompt) return true;
    input = prompt_input_range(screen, *prompt);
    if (input) ++counted;
  }
  out.found = true;
  // The loop ran at least once, so prompt and input are both set here. The command is read plain
  // even when styled output is asked for.
  if (!screen_format_range(screen, terminal, input->start, input->end, false, allocator, out.command)) {
    out = {};
    return false;
  }
  std::optional<terminal::Selection> found = screen_find_last_command(screen.pages, *prompt);
  // A command without output still succeeds, with its text set and the output empty.
  if (!found) return true;
  Pin start = terminal::selection_start(*found);
  Pin end = terminal::selection_end(*found);
  // Output on a row of its own is read from the row's start.
  if (pin_cell_semantic(Pin{start.node, start.y, 0}) == SemanticContent::output) start.x = 0;
  // Zero lines means no limit. A returned row means that earlier output is left out, which
  // truncated reports.
  if (read.lines != 0) {
    if (std::optional<Pin> first = first_row_of_last_lines(start, end, read.lines)) {
      start = *first;
      out.truncated = true;
    }
  }
  if (!screen_format_range(screen, terminal, start, end, read.styled, allocator, out.output)) {
    // The command text is already allocated, so it is freed before out is cleared.
    release(out.command, allocator);
    out = {};
    return false;
  }
  return true;
}

}  // namespace plinket::runtime

using plinket::runtime::Surface;

extern "C" bool zindle_surface_read_command_inputs(plinket_surface_t handle, uintptr_t max_entries,
                                                   plinket_string_s* out) {
  // A null out is refused before the surface is touched. Otherwise the text comes from the global
  // allocator and passes to the caller.
  if (out == nullptr) return false;
  *out = {};
  return plinket::runtime::surface_read_locked(handle, [&](Surface& surface) {
    return plinket::runtime::surface_read_command_inputs(*surface.terminal, max_entries,
                                                         plinket::global_state().allocator, *out);
  });
}

extern "C" bool zindle_surface_read_last_command(plinket_surface_t handle, bool styled, uintptr_t lines,
                                                 uintptr_t position, bool* found, bool* truncated,
                                                 plinket_string_s* command, plinket_string_s* output) {
  if (found == nullptr || truncated == nullptr || command == nullptr || output == nullptr) return false;
  *found = false;
  *truncated = false;
  *command = {};
  *output = {};
  return plinket::runtime::surface_read_locked(handle, [&](Surface& surface) {
    // Results gather in a local first. A failed read has already cleared it, so the copies below
    // hand out no freed text.
    plinket::runtime::LastCommand read;
    bool done = plinket::runtime::surface_read_last_command(
        *surface.terminal, {.styled = styled, .lines = lines, .position = position},
        plinket::global_state().allocator, read);
    *found = read.found;
    *truncated = read.truncated;
    *command = read.command;
    *output = read.output;
    return done;
  });
}

extern "C" bool zindle_surface_input_state(plinket_surface_t handle, bool* at_prompt, bool* bracketed_paste) {
  if (at_prompt == nullptr || bracketed_paste == nullptr) return false;
  *at_prompt = false;
  *bracketed_paste = false;
  // Both answers are read under one lock, so they describe the same moment.
  return plinket::runtime::surface_read_locked(handle, [&](Surface& surface) {
    const plinket::terminal::Terminal& terminal = *surface.terminal;
    *at_prompt = plinket::runtime::surface_at_prompt(terminal, surface.child_exited);
    *bracketed_paste = plinket::terminal::modes_get(terminal.modes, plinket::terminal::Mode::bracketed_paste);
    return true;
  });
}
