// Printing segments into a window: the three wrapping rules of
// tui_window_print. Graphemes are measured with the screen's width method.
#include <algorithm>

#include "engine/tui/grapheme_iter.h"
#include "engine/tui/text_width.h"
#include "engine/tui/tui_window.h"

namespace plinket::tui {
namespace {

// Hands out the grapheme clusters of a text one by one.
struct Clusters {
  std::string_view text;
  size_t at = 0;

  std::optional<std::string_view> next() {
    if (at >= text.size()) return std::nullopt;
    const std::string_view cluster = grapheme_first_cluster(text.substr(at));
    at += cluster.size();
    return cluster;
  }
};

struct Printer {
  const TuiWindow& window;
  const TuiPrintOptions& options;
  uint32_t row;
  uint32_t col;
  bool overflow = false;

  uint16_t measure(std::string_view grapheme) const {
    return text_display_width(grapheme, window.screen->width_method);
  }
  void put(const TuiSegment& segment, std::string_view grapheme, uint16_t width, bool wrapped) const {
    if (!options.commit || row > UINT16_MAX || col > UINT16_MAX) return;
    TuiCell cell;
    cell.grapheme = grapheme;
    cell.width = uint8_t(std::min<uint16_t>(width, UINT8_MAX));
    cell.style = segment.style;
    cell.link = segment.link;
    cell.wrapped = wrapped;
    tui_window_write_cell(window, uint16_t(col), uint16_t(row), cell);
  }
  void new_line() {
    row++;
    col = 0;
  }
  TuiPrintResult result() const {
    return {uint16_t(std::min<uint32_t>(col, UINT16_MAX)), uint16_t(std::min<uint32_t>(row, UINT16_MAX)), overflow};
  }
};

// False when printing stopped at the bottom.
bool print_grapheme_wrapped(Printer& p, const TuiSegment& segment) {
  Clusters clusters{segment.text};
  while (auto g = clusters.next()) {
    if (p.col >= p.window.width) p.new_line();
    if (p.row >= p.window.height) {
      p.overflow = true;
      return false;
    }
    if (*g == "\n") {
      p.new_line();
      continue;
    }
    const uint16_t w = p.measure(*g);
    if (w == 0) continue;
    p.put(segment, *g, w, p.col + w >= p.window.width);
    p.col += w;
  }
  return true;
}

bool print_unwrapped(Printer& p, const TuiSegment& segment) {
  Clusters clusters{segment.text};
  while (auto g = clusters.next()) {
    if (p.col >= p.window.width || *g == "\n") {
      p.overflow = true;
      return false;
    }
    const uint16_t w = p.measure(*g);
    if (w == 0) continue;
    p.put(segment, *g, w, false);
    p.col = std::min<uint32_t>(p.col + w, UINT16_MAX);
  }
  return true;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// One line of word-wrapped text (no CR or LF in it).
bool print_words(Printer& p, const TuiSegment& segment, std::string_view line, bool& soft_wrapped) {
  size_t at = 0;
  while (at < line.size()) {
    const bool blank = is_blank(line[at]);
    size_t end = at;
    while (end < line.size() && is_blank(line[end]) == blank) end++;
    const std::string_view token = line.substr(at, end - at);
    at = end;
    if (blank) {
      if (soft_wrapped) continue;
      bool dropped = false;
      for (char c : token) {
        for (int unit = 0; unit < (c == '\t' ? 8 : 1) && !dropped; unit++) {
          if (p.col >= p.window.width) {
            p.new_line();
            dropped = true;
            break;
          }
          p.put(segment, " ", 1, false);
          p.col++;
        }
        if (dropped) break;
      }
      continue;
    }
    const uint32_t word_width = p.measure(token);
    if (word_width + p.col > p.window.width && word_width < p.window.width) p.new_line();
    Clusters clusters{token};
    while (auto g = clusters.next()) {
      if (p.row >= p.window.height) {
        p.overflow = true;
        return false;
      }
      const uint16_t w = p.measure(*g);
      p.put(segment, *g, w, false);
      p.col += w;
      soft_wrapped = p.col >= p.window.width;
      if (soft_wrapped) p.new_line();
    }
  }
  return true;
}

bool print_word_wrapped(Printer& p, const TuiSegment& segment, bool& soft_wrapped) {
  const std::string_view text = segment.text;
  const bool has_break = text.find_first_of("\r\n") != std::string_view::npos;
  size_t at = 0;
  do {
    size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = text.size();
    const bool printed = print_words(p, segment, text.substr(at, end - at), soft_wrapped);
    if (has_break) {
      soft_wrapped = false;
      p.new_line();
    }
    if (!printed) return false;
    // A CR LF pair is one break.
    at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  } while (at < text.size());
  return true;
}

}  // namespace

TuiPrintResult tui_window_print(const TuiWindow& window, std::span<const TuiSegment> segments,
                                const TuiPrintOptions& options) {
  Printer p{window, options, options.row_offset, options.col_offset};
  bool soft_wrapped = false;
  for (const TuiSegment& segment : segments) {
    bool go_on = true;
    switch (options.wrap) {
      case TuiPrintOptions::Wrap::grapheme:
        go_on = print_grapheme_wrapped(p, segment);
        break;
      case TuiPrintOptions::Wrap::word:
        go_on = print_word_wrapped(p, segment, soft_wrapped);
        break;
      case TuiPrintOptions::Wrap::none:
        go_on = print_unwrapped(p, segment);
        break;
    }
    if (!go_on) break;
  }
  if (options.wrap == TuiPrintOptions::Wrap::grapheme && p.col >= window.width) p.new_line();
  return p.result();
}

}  // namespace plinket::tui
