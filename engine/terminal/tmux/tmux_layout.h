// tmux layout strings: the geometry tmux gives for each window, a 4-digit
// checksum and a tree of cells whose leaves are panes. The viewer reads
// only the pane ids and sizes; the two kinds of split mean the same to it.
// Child arrays come from the caller's allocator (the window's arena), so a
// parsed tree is released with that arena, never node by node.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"

namespace plinket::terminal {

enum class TmuxLayoutKind : uint8_t {
  pane = 0,
  braces = 1,    // children written between { and }
  brackets = 2,  // children written between [ and ]
};

struct TmuxLayout;

struct TmuxLayoutChildren {
  TmuxLayout* items = nullptr;
  size_t count = 0;  // at least 1
};

// One cell; width and height are never 0. `kind` says which member of
// `content` is live.
struct TmuxLayout {
  uint64_t width = 0;
  uint64_t height = 0;
  uint64_t x = 0;
  uint64_t y = 0;
  union Content {
    uint64_t pane;
    TmuxLayoutChildren children;
  } content{.pane = 0};
  TmuxLayoutKind kind = TmuxLayoutKind::pane;

  std::span<const TmuxLayout> children() const {
    if (kind == TmuxLayoutKind::pane) return {};
    return {content.children.items, content.children.count};
  }
};

// The whole layout text as tmux sent it. SyntaxError, ChecksumMismatch or
// OutOfMemory; on failure nothing stays allocated.
Result<TmuxLayout> tmux_layout_parse(const Allocator& allocator, std::string_view text);

// Parses one node at `position` and advances past it. Nesting is followed
// with a stack on the heap rather than by recursion, so any depth that fits
// in memory parses without touching the call stack.
Result<TmuxLayout> tmux_layout_parse_node(const Allocator& allocator, std::string_view text, size_t& position);

// The 16-bit checksum of a layout body (the text after "xxxx,").
uint16_t tmux_layout_checksum(std::string_view body);

// Every pane leaf in written order, put in an array from `allocator` that the
// caller frees (empty spans are never returned: a tree has at least one
// pane). Walks with a heap stack, so depth costs no call stack.
Result<std::span<const TmuxLayout*>> tmux_layout_panes(const Allocator& allocator, const TmuxLayout& root);

}  // namespace plinket::terminal
