/*
 * Parses tmux layout strings into trees of cells and collects the panes of a tree, without
 * recursion. After the checksum test, parse_node reads cell after cell: a cell that opens a list
 * is put on a stack, and a pane goes to finish_node, which adds it to the innermost open list and
 * closes lists as their closers appear. Parse owns the memory in between. A closed child array is
 * noted in its finished list, so a failure can free it with release_tree, while on success the
 * arrays stay with the caller.
 */
#include "engine/terminal/tmux/tmux_layout.h"

#include <array>
#include <charconv>
#include <cstring>
#include <optional>

namespace plinket::terminal {
namespace {

// A growing array from the caller's allocator; the parser owns and frees it.
template <typename T>
struct Grow {
  T* items = nullptr;
  size_t count = 0;
  size_t capacity = 0;

  // Capacity goes 0, 4, 8, 16. On failure the old block, count and capacity are untouched, so
  // release still passes the right size.
  bool push(const Allocator& allocator, const T& value) {
    if (count == capacity) {
      size_t grown = capacity == 0 ? 4 : capacity * 2;
      void* moved = allocator.realloc(items, capacity * sizeof(T), alignof(T), grown * sizeof(T));
      if (moved == nullptr) return false;
      items = static_cast<T*>(moved);
      capacity = grown;
    }
    items[count++] = value;
    return true;
  }

  // Gives up the memory as an exact-size array; null when that fails.
  T* trim(const Allocator& allocator) {
    // An empty array would return null here and look like a failure; the callers trim lists that
    // hold at least one item.
    if (count == capacity) return items;
    // The slack has to go because a child array is later freed by its count: 3 children in room
    // for 4 become a block of exactly 3.
    void* moved = allocator.realloc(items, capacity * sizeof(T), alignof(T), count * sizeof(T));
    if (moved == nullptr) return nullptr;
    items = static_cast<T*>(moved);
    capacity = count;
    return items;
  }

  void release(const Allocator& allocator) {
    allocator.free(items, capacity * sizeof(T), alignof(T));
    *this = {};
  }
};

// An open list: its cell, the byte that must close it and the children read so far. The cell gets
// its child array when the list closes.
struct Frame {
  TmuxLayout node;
  char closer = '}';
  Grow<TmuxLayout> children;
};

struct Parse {
  const Allocator& allocator;
  std::string_view text;
  size_t& position;
  Grow<Frame> stack;
  Grow<TmuxLayoutChildren> finished;  // arrays already inside a node

  // Children go before the stack, whose memory holds their pointers. Arrays already in finished
  // are not freed here, since after a success they belong to the returned tree.
  ~Parse() {
    for (size_t i = 0; i < stack.count; i++) stack.items[i].children.release(allocator);
    stack.release(allocator);
    finished.release(allocator);
  }

  // To be called on failure while Parse is still alive, as its destructor drops the list of
  // arrays.
  void release_tree() {
    for (size_t i = 0; i < finished.count; i++) {
      TmuxLayoutChildren array = finished.items[i];
      allocator.free(array.items, array.count * sizeof(TmuxLayout), alignof(TmuxLayout));
    }
    finished.count = 0;
  }
};

std::optional<uint64_t> read_number(std::string_view digits) {
  // Refuses an empty field and a sign. The later test refuses trailing bytes, as in "24a", and
  // values beyond 64 bits.
  if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
  uint64_t value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// The bytes from `position` to the first of `stops`; the position ends on
// that byte. None found is a syntax error.
Result<uint64_t> read_field(std::string_view text, size_t& position, std::string_view stops) {
  // With "80x24,0,0,0" at position 0 and stop x, end is 2, the value is 80 and the position
  // becomes 2. On failure the position stays.
  size_t end = text.find_first_of(stops, position);
  if (end == std::string_view::npos) return fail(Error::SyntaxError);
  auto value = read_number(text.substr(position, end - position));
  if (!value) return fail(Error::SyntaxError);
  position = end;
  return *value;
}

// width "x" height "," x "," y, leaving the position on the byte after y.
Result<TmuxLayout> read_cell(std::string_view text, size_t& p) {
  if (p >= text.size()) return fail(Error::SyntaxError);
  TmuxLayout cell;
  auto width = read_field(text, p, "x");
  if (!width || *width == 0) return fail(Error::SyntaxError);
  p++;
  auto height = read_field(text, p, ",");
  if (!height || *height == 0) return fail(Error::SyntaxError);
  p++;
  auto x = read_field(text, p, ",");
  if (!x) return fail(Error::SyntaxError);
  p++;
  // The stop found after y tells parse_node what follows: a comma before a pane id, or the opener
  // of a list.
  auto y = read_field(text, p, ",{[");
  if (!y) return fail(Error::SyntaxError);
  cell.width = *width;
  cell.height = *height;
  cell.x = *x;
  cell.y = *y;
  return cell;
}

Result<uint64_t> read_pane_id(std::string_view text, size_t& p) {
  size_t end = text.find_first_of(",}]", p);
  // A pane that is the whole layout has no byte after its id, so the end of the text ends it as
  // well.
  if (end == std::string_view::npos) end = text.size();
  auto id = read_number(text.substr(p, end - p));
  if (!id) return fail(Error::SyntaxError);
  p = end;
  return *id;
}

// After a finished node: appends it to the open list, then either steps to
// the next sibling (false) or closes lists upwards; true with `root` set
// when the root node is complete.
Result<bool> finish_node(Parse& parse, TmuxLayout node, TmuxLayout& root) {
  // Each turn closes one level. In "2x1,0,0{1x1,0,0,7}" pane 7 joins the open list, the } closes
  // it, and the next turn finds the stack empty and makes the 2x1 cell the root.
  std::string_view text = parse.text;
  size_t& p = parse.position;
  for (;;) {
    if (parse.stack.count == 0) {
      root = node;
      return true;
    }
    Frame& top = parse.stack.items[parse.stack.count - 1];
    if (!top.children.push(parse.allocator, node)) return fail(Error::OutOfMemory);
    if (p >= text.size()) return fail(Error::SyntaxError);
    if (text[p] == ',') {
      p++;
      return false;
    }
    if (text[p] != top.closer) return fail(Error::SyntaxError);
    p++;
    // The slot is taken before the trim, so nothing can fail between trimming the array and noting
    // it.
    if (!parse.finished.push(parse.allocator, {})) return fail(Error::OutOfMemory);
    TmuxLayout* items = top.children.trim(parse.allocator);
    if (items == nullptr) {
      // Removes the empty slot again; the children still belong to the frame, and the destructor
      // of Parse frees them.
      parse.finished.count--;
      return fail(Error::OutOfMemory);
    }
    TmuxLayoutChildren array{items, top.children.count};
    parse.finished.items[parse.finished.count - 1] = array;
    top.children = {};
    // The closed cell is copied out before its frame is popped and becomes the finished node of
    // the next turn.
    node = top.node;
    node.content.children = array;
    parse.stack.count--;
  }
}

Result<TmuxLayout> parse_node(Parse& parse) {
  std::string_view text = parse.text;
  size_t& p = parse.position;
  TmuxLayout root;
  for (;;) {
    auto cell = read_cell(text, p);
    if (!cell) return fail(cell.error());
    // read_cell succeeds only with the position on a comma, { or [, so this read is within the
    // text.
    char tail = text[p++];
    if (tail == ',') {
      auto id = read_pane_id(text, p);
      if (!id) return fail(id.error());
      cell->content.pane = *id;
      auto done = finish_node(parse, *cell, root);
      if (!done) return fail(done.error());
      if (*done) return root;
      continue;
    }
    cell->kind = tail == '{' ? TmuxLayoutKind::braces : TmuxLayoutKind::brackets;
    if (!parse.stack.push(parse.allocator, Frame{*cell, tail == '{' ? '}' : ']', {}})) {
      return fail(Error::OutOfMemory);
    }
  }
}

}  // namespace

uint16_t tmux_layout_checksum(std::string_view body) {
  uint16_t c = 0;
  for (unsigned char b : body) {
    // Rotates right by one bit, so a low 1 returns as the top bit, then adds the byte modulo
    // 65536. For "80" the sum is 56, then 28 + 48 = 76.
    c = static_cast<uint16_t>((c >> 1) | ((c & 1) << 15));
    c = static_cast<uint16_t>(c + b);
  }
  return c;
}

Result<TmuxLayout> tmux_layout_parse_node(const Allocator& allocator, std::string_view text, size_t& position) {
  Parse parse{allocator, text, position, {}, {}};
  auto node = parse_node(parse);
  if (!node) parse.release_tree();
  return node;
}

Result<TmuxLayout> tmux_layout_parse(const Allocator& allocator, std::string_view text) {
  if (text.size() < 5 || text[4] != ',') return fail(Error::SyntaxError);
  std::string_view body = text.substr(5);
  static constexpr char kHex[] = "0123456789abcdef";
  uint16_t sum = tmux_layout_checksum(body);
  std::array<char, 4> expected{kHex[(sum >> 12) & 15], kHex[(sum >> 8) & 15], kHex[(sum >> 4) & 15], kHex[sum & 15]};
  if (std::string_view(expected.data(), 4) != text.substr(0, 4)) return fail(Error::ChecksumMismatch);
  size_t position = 0;
  Parse parse{allocator, body, position, {}, {}};
  auto node = parse_node(parse);
  // Text left over, like the last comma of "80x24,0,0,0,", turns a complete tree into a failure,
  // so this must precede the release below.
  if (node && position != body.size()) node = fail(Error::SyntaxError);
  if (!node) parse.release_tree();
  return node;
}

// The result points into the tree under root, so it is valid only while that tree is. The caller
// frees the array alone.
Result<std::span<const TmuxLayout*>> tmux_layout_panes(const Allocator& allocator, const TmuxLayout& root) {
  Grow<const TmuxLayout*> panes;
  Grow<const TmuxLayout*> pending;  // nodes still to visit, last first
  bool ok = pending.push(allocator, &root);
  while (ok && pending.count > 0) {
    const TmuxLayout* node = pending.items[--pending.count];
    if (node->kind == TmuxLayoutKind::pane) {
      ok = panes.push(allocator, node);
      continue;
    }
    auto children = node->children();
    // Pushed in reverse, the first child is popped first, which keeps the written order.
    for (size_t i = children.size(); ok && i > 0; i--) ok = pending.push(allocator, &children[i - 1]);
  }
  pending.release(allocator);
  const TmuxLayout** items = ok ? panes.trim(allocator) : nullptr;
  if (items == nullptr) {
    panes.release(allocator);
    return fail(Error::OutOfMemory);
  }
  return std::span<const TmuxLayout*>(items, panes.count);
}

}  // namespace plinket::terminal
