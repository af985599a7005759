// The PageList part of a screen window: the list's size, its memory and
// the page compression figures, read from the nodes without restoring any
// compressed page, and its scrollbar and coordinate regions. The scrollbar
// is the only thing in it that changes the terminal.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/terminal/page/page_list.h"

namespace plinket::inspector {

// "active", "top" or "pin".
const char* viewport_kind_name(terminal::ViewportKind kind);

// "1000 B", "1.5 KiB", "5.50 MiB", into `out` (at least 64 bytes kept for
// it); "(float)" stands for a number that cannot be printed.
std::string_view format_byte_size(uint64_t bytes, char (&out)[64]);

// Sums over the nodes for the compression table.
struct PageCompressionFigures {
  uint64_t compressed = 0;
  uint64_t resident = 0;
  uint64_t raw_total = 0;
  uint64_t raw_compressed = 0;
  uint64_t encoded = 0;
  uint64_t resident_backing = 0;
};

PageCompressionFigures page_compression_figures(const terminal::PageList& pages);

// The scrollbar: all rows, the viewport's first row among them and its
// length; without scrollback the viewport is the whole bar.
struct ScrollbarFigures {
  uint64_t total = 0;
  uint64_t offset = 0;
  uint64_t length = 0;
};

ScrollbarFigures page_list_scrollbar(const terminal::PageList& pages);

// Rows a horizontal drag over a bar of `width` pixels scrolls by,
// truncated toward zero.
int64_t scrollbar_drag_rows(float drag, float width, uint64_t total);

// Draws the window's contents; dragging its scrollbar scrolls the viewport.
void inspector_page_list_window(terminal::PageList& pages);

}  // namespace plinket::inspector
