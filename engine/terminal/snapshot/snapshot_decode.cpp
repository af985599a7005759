/*
 * Rebuilds a terminal from a snapshot stream in two phases. The first reads the header, the
 * terminal record, each screen with its active pages and images, the pending input bytes and a
 * ready record, after which the terminal is complete apart from its history. The second is driven
 * step by step and puts older pages in front of each screen's list until the finish record. The
 * decoder carries the state between steps and points into the caller's result, so that result must
 * stay where it is until history is done. Decoded data waits in pending structures that own it
 * until a terminal or page list takes it over, which lets a failure at any point release what was
 * read.
 */
#include "engine/terminal/snapshot/snapshot_decode.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/terminal/page/page_memory.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/parser.h"
#include "engine/terminal/screen/screen_cursor.h"
#include "engine/terminal/snapshot/snapshot_kitty.h"
#include "engine/terminal/snapshot/snapshot_page.h"
#include "engine/terminal/terminal_screen_switch.h"
#include "engine/terminal/utf8_decoder.h"
#include "engine/terminal/terminal_print.h"

namespace plinket::terminal {

namespace {

// A kind or value out of range reads as no prompt-click handling.
PromptClick snapshot_decode_prompt_click(uint8_t kind, uint8_t value) {
  // The sums rely on the order of the enumerators: two in a row from click_events_absolute and
  // four from cl_line. Kind 2 with value 3 gives the third one after cl_line; kind 1 with value 2
  // gives none.
  if (kind == 1 && value <= 1) return static_cast<PromptClick>(uint8_t(PromptClick::click_events_absolute) + value);
  if (kind == 2 && value <= 3) return static_cast<PromptClick>(uint8_t(PromptClick::cl_line) + value);
  return PromptClick::none;
}

// The last fixed field is loaded from offset 95 and takes eight bytes, so the block ends at 103.
// Tab stops, palette and strings of varying size follow it.
constexpr size_t kTerminalFixedBytes = 103;

// The terminal record as read, before a terminal exists. Owns its palette
// copy and strings until they are installed.
struct PendingTerminal {
  // Set before the record is read. The palette copy and both strings are allocated and freed with
  // it.
  Allocator allocator;
  uint16_t cols = 0;
  uint16_t rows = 0;
  uint32_t width_px = 0;
  uint32_t height_px = 0;
  ScrollRegion region;
  StatusDisplay status_display = StatusDisplay::main;
  ScreenKey active = ScreenKey::primary;
  uint16_t screen_count = 1;
  std::optional<uint32_t> previous_char;
  bool cursor_style_is_default = true;
  uint8_t default_cursor_shape = 1;
  std::optional<bool> default_cursor_blink;
  TerminalFlags flags;
  MouseShape mouse_shape = MouseShape::text;
  ModeState modes;
  TerminalColors colors;
  std::optional<uint64_t> max_bytes;
  std::optional<uint64_t> max_history_rows;
  // One bit per column. The widest grid, 65535 columns, needs (65535 + 7) / 8 = 8192 bytes, so a
  // 16-bit width always fits.
  uint8_t tabs[8192] = {};
  ByteList title;
  ByteList pwd;
};

// Runs after success as well as failure. Once create_terminal has succeeded, the palette is back
// at the built-in one and the strings are empty, so what the terminal took over is not freed here.
void snapshot_pending_terminal_deinit(PendingTerminal& pending) {
  TerminalPalette& palette = pending.colors.palette;
  if (!color_palette_is_builtin(palette)) pending.allocator.destroy(const_cast<Palette*>(palette.base));
  palette.base = &color_palette_builtin();
  byte_list_free(pending.title, pending.allocator);
  byte_list_free(pending.pwd, pending.allocator);
}

// Pages decoded for a screen but not yet in its list.
struct PendingPages {
  PageNode* first = nullptr;
  PageNode* last = nullptr;
  uint64_t rows = 0;
  uint64_t bytes = 0;
};

// Returns pages that never entered the list. The next pointer is read before the node is
// destroyed.
void snapshot_pending_screens_deinit(PageList& list, PendingPages& pages) {
  while (pages.first != nullptr) {
    PageNode* next = pages.first->next;
    page_list_destroy_node(list, pages.first, nullptr, false);
    pages.first = next;
  }
  pages = PendingPages{};
}

std::optional<config::Rgb> optional_color(const uint8_t* in) {
  // The first byte says whether a color is present. Any value but 1 means none, and the three
  // color bytes are then ignored.
  if (in[0] != 1) return std::nullopt;
  return config::Rgb{in[1], in[2], in[3]};
}

// Reads a 32-bit length and then that many bytes. An empty string leaves the list as it was,
// without an allocation. On failure the list may already hold memory, which its owner frees.
Result<void> read_string(SnapshotPayload& payload, ByteList& list, const Allocator& allocator) {
  Result<uint32_t> length = snapshot_payload_u32(payload);
  if (!length) return fail(length.error());
  // Tested before reserving, so a length beyond the record cannot ask for a huge allocation.
  if (*length > payload.remaining) return fail(Error::EndOfStream);
  if (*length == 0) return {};
  // One byte more than the text, for the terminator, which is not counted: "abc" reserves 4 and
  // has length 3. The sum is done in size_t so that the largest 32-bit length does not wrap to 0.
  if (!byte_list_reserve(list, allocator, size_t{*length} + 1)) return fail(Error::OutOfMemory);
  if (Result<void> read = snapshot_payload_read(payload, list.data, *length); !read) return read;
  list.data[*length] = 0;
  list.length = *length;
  return {};
}

Result<void> decode_palette(SnapshotPayload& payload, PendingTerminal& pending) {
  // 256 colors of three bytes come first, then a mask with one bit per color.
  uint8_t bytes[768 + 32];
  if (Result<void> read = snapshot_payload_read(payload, bytes, sizeof bytes); !read) return read;
  Palette defaults;
  for (size_t i = 0; i < 256; ++i) defaults[i] = config::Rgb{bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]};
  TerminalPalette& palette = pending.colors.palette;
  // The built-in palette is shared and not owned, so a copy is made only for a different one.
  // Storing it in the pending record at once means a failed read further down still gets it freed.
  if (defaults != color_palette_builtin()) {
    Palette* own = pending.allocator.create<Palette>(defaults);
    if (own == nullptr) return fail(Error::OutOfMemory);
    palette.base = own;
  }
  palette.current = *palette.base;
  palette.changed.reset();
  const uint8_t* mask = bytes + 768;
  for (size_t i = 0; i < 256; ++i) {
    // Only colors whose bit is set have bytes in the stream, in rising order. Color 10 is bit 2 of
    // mask byte 1. Reading three bytes for an unset bit would shift everything after it.
    if ((mask[i / 8] & (1u << (i % 8))) == 0) continue;
    uint8_t rgb[3];
    if (Result<void> read = snapshot_payload_read(payload, rgb, 3); !read) return read;
    palette.current[i] = config::Rgb{rgb[0], rgb[1], rgb[2]};
    palette.changed.set(i);
  }
  return {};
}

// Most values out of range fall back to a default so that the rest of the snapshot can still be
// used. A zero size, a wrong screen count, a wrong tag or a short record fail instead. The reads
// must follow the stream's order: fixed block, tab stops, palette, title, directory.
Result<void> decode_terminal_record(SnapshotInput& input, PendingTerminal& pending) {
  Result<SnapshotRecordHeader> header = snapshot_read_record_header(input);
  if (!header) return fail(header.error());
  if (header->tag != static_cast<uint16_t>(SnapshotTag::terminal)) return fail(Error::UnexpectedRecordTag);
  SnapshotPayload payload = snapshot_payload_open(input, *header);
  uint8_t b[kTerminalFixedBytes];
  if (Result<void> read = snapshot_payload_read(payload, b, sizeof b); !read) return read;
  pending.cols = snapshot_load_u16(b);
  pending.rows = snapshot_load_u16(b + 2);
  if (pending.cols == 0 || pending.rows == 0) return fail(Error::InvalidDimensions);
  pending.width_px = snapshot_load_u32(b + 4);
  pending.height_px = snapshot_load_u32(b + 8);
  ScrollRegion region{snapshot_load_u16(b + 12), snapshot_load_u16(b + 14), snapshot_load_u16(b + 16),
                      snapshot_load_u16(b + 18)};
  // The two vertical bounds are replaced as a pair. With 24 rows, a region from 5 to 30 becomes 0
  // to 23. The horizontal pair is handled on its own, so one bad pair does not undo the other.
  if (region.bottom < region.top || region.bottom >= pending.rows) {
    region.top = 0;
    region.bottom = static_cast<uint16_t>(pending.rows - 1);
  }
  if (region.right < region.left || region.right >= pending.cols) {
    region.left = 0;
    region.right = static_cast<uint16_t>(pending.cols - 1);
  }
  pending.region = region;
  pending.status_display = b[20] == 1 ? StatusDisplay::status_line : StatusDisplay::main;
  uint16_t active_key = snapshot_load_u16(b + 21);
  pending.screen_count = snapshot_load_u16(b + 23);
  if (pending.screen_count != 1 && pending.screen_count != 2) return fail(Error::InvalidScreenCount);
  // The alternate screen counts as active only when the snapshot has two screens; otherwise the
  // primary is used. Later code relies on this when it picks the active screen pointer.
  pending.active = active_key == 1 && pending.screen_count == 2 ? ScreenKey::alternate : ScreenKey::primary;
  uint32_t previous = snapshot_load_u32(b + 25);
  // Surrogates and values past the last Unicode code point leave no previous character.
  if (previous < 0x110000 && !(previous >= 0xD800 && previous <= 0xDFFF)) pending.previous_char = previous;
  pending.cursor_style_is_default = b[29] != 0;
  pending.default_cursor_shape = b[30] > 3 ? 1 : b[30];
  // 1 stores false and 2 stores true. Any other value leaves the setting without a value.
  if (b[31] == 1 || b[31] == 2) pending.default_cursor_blink = b[31] == 2;
  TerminalFlags& flags = pending.flags;
  flags.prompt_redraw = b[32] >= 3 ? 0 : b[32];
  flags.modify_other_keys_2 = b[33] == 1 ? 1 : 0;
  flags.mouse_event = b[34] > 4 ? 0 : b[34];
  flags.mouse_format = b[35] > 4 ? 0 : b[35];
  flags.mouse_shift_capture = b[36] == 1 || b[36] == 2 ? b[36] : 0;
  pending.mouse_shape = static_cast<MouseShape>(b[37] > 33 ? 8 : b[37]);
  flags.password_input = b[38] == 1 ? 1 : 0;
  // Bits outside the mask are dropped from all three mode sets, so unknown bits do not reach the
  // terminal.
  pending.modes.values = snapshot_load_u64(b + 39) & kModePackedMask;
  pending.modes.saved = snapshot_load_u64(b + 47) & kModePackedMask;
  pending.modes.default_ = snapshot_load_u64(b + 55) & kModePackedMask;
  DynamicColor* dynamic[3] = {&pending.colors.background, &pending.colors.foreground, &pending.colors.cursor};
  for (int i = 0; i < 3; ++i) {
    // Each color takes eight bytes, the default first and the override four bytes later. For the
    // cursor color, i = 2, that is offsets 79 and 83, ending just before the limits at 87.
    dynamic[i]->default_ = optional_color(b + 63 + 8 * i);
    dynamic[i]->override_ = optional_color(b + 67 + 8 * i);
  }
  uint64_t max_bytes = snapshot_load_u64(b + 87);
  uint64_t max_rows = snapshot_load_u64(b + 95);
  if (max_bytes != kNoLimit) pending.max_bytes = max_bytes;
  if (max_rows != kNoLimit) pending.max_history_rows = max_rows;
  size_t tab_bytes = (size_t{pending.cols} + 7) / 8;
  if (Result<void> read = snapshot_payload_read(payload, pending.tabs, tab_bytes); !read) return read;
  if (Result<void> palette = decode_palette(payload, pending); !palette) return palette;
  if (Result<void> title = read_string(payload, pending.title, pending.allocator); !title) return title;
  if (Result<void> pwd = read_string(payload, pending.pwd, pending.allocator); !pwd) return pwd;
  return snapshot_verify_record(payload);
}

// Moves the decoded state into a new terminal; the pending record gives up
// what the terminal now owns.
Result<Terminal> create_terminal(PendingTerminal& pending, Allocator page_allocator, Allocator allocator) {
  TerminalOptions options;
  options.cols = pending.cols;
  options.rows = pending.rows;
  options.history_max_bytes = pending.max_bytes;
  options.history_max_rows = pending.max_history_rows;
  options.colors = pending.colors;
  options.image_limit = kSnapshotImageLimit;
  options.default_modes = pending.modes.default_;
  options.default_cursor_shape = pending.default_cursor_shape;
  options.default_cursor_blink = pending.default_cursor_blink;
  Result<Terminal> made = terminal_init_from_options(page_allocator, allocator, options);
  // The size comes from the stream, so a value refused by the terminal's setup is reported as a
  // bad dimension of the snapshot.
  if (!made) return fail(made.error() == Error::InvalidValue ? Error::InvalidDimensions : made.error());
  Terminal terminal = *made;
  // From here the terminal owns the palette copy. Without this line the pending record's cleanup
  // would free it as well.
  pending.colors.palette.base = &color_palette_builtin();
  terminal.width_px = pending.width_px;
  terminal.height_px = pending.height_px;
  terminal.scroll_region = pending.region;
  terminal.status_display = pending.status_display;
  terminal.previous_char = pending.previous_char;
  terminal.cursor_style_is_default = pending.cursor_style_is_default;
  terminal.modes = pending.modes;
  // Fields are copied one by one, so flags that the record does not carry keep what the terminal's
  // setup gave them.
  TerminalFlags& flags = terminal.flags;
  flags.prompt_redraw = pending.flags.prompt_redraw;
  flags.modify_other_keys_2 = pending.flags.modify_other_keys_2;
  flags.mouse_event = pending.flags.mouse_event;
  flags.mouse_format = pending.flags.mouse_format;
  flags.mouse_shift_capture = pending.flags.mouse_shift_capture;
  flags.password_input = pending.flags.password_input;
  terminal.mouse_shape = pending.mouse_shape;
  // The record describes every column, so stops from the setup are removed before the stored ones
  // are set.
  tab_stops_clear_all(terminal.tabstops);
  for (uint32_t c = 0; c < pending.cols; ++c) {
    if ((pending.tabs[c / 8] & (1u << (c % 8))) != 0) tab_stops_set(terminal.tabstops, c);
  }
  terminal.title = pending.title;
  terminal.pwd = pending.pwd;
  // The terminal now holds these buffers. Emptying the pending lists keeps the cleanup from
  // releasing them.
  pending.title = ByteList{};
  pending.pwd = ByteList{};
  return terminal;
}

// A page of the decoded capacity from the list's pools, or memory of its
// own when larger than a standard block.
Result<PageNode*> take_page(PageList& list, const PageCapacity& capacity) {
  // The capacity alone decides the size and with it the source of the memory. Both sources leave
  // `block` null on failure, so one check below covers them and gives the node back to its pool.
  uint64_t length = page_layout(capacity).total_size;
  Result<PageNode*> node = page_node_pool_take(list.pools);
  if (!node) return fail(Error::OutOfMemory);
  uint8_t* block = nullptr;
  if (length <= kStandardBlockBytes) {
    Result<uint8_t*> taken = page_pool_take(list.pools);
    if (taken) {
      block = *taken;
      page_memory_reuse(block, kStandardBlockBytes);
    }
  } else {
    block = static_cast<uint8_t*>(list.pools.page_allocator.alloc(length, kPageBlockAlign));
    (*node)->non_standard = true;
  }
  if (block == nullptr) {
    page_node_pool_put(list.pools, *node);
    return fail(Error::OutOfMemory);
  }
  (*node)->page = page_init({block, length}, capacity);
  (*node)->serial = list.page_serial++;
  return *node;
}

// The size counted against the list's byte total. A standard page counts as a whole block however
// little of it is used.
uint64_t node_bytes(const PageNode& node) { return node.non_standard ? node.page.memory.size() : kStandardBlockBytes; }

// Reads one page record (its header already read) into a new node.
Result<PageNode*> decode_page(SnapshotInput& input, const SnapshotRecordHeader& header, PageList& list,
                              uint16_t cols, const Allocator& allocator) {
  // The header comes first because it gives the capacity, and the memory must exist before the
  // body can be read into it.
  Result<SnapshotPageState> state = snapshot_decode_page_header(input, header);
  if (!state) return fail(state.error());
  // Every page of a list spans the grid's width; a narrower or wider page
  // would be read past its cells by whoever walks a row.
  if (state->capacity.cols != cols) return fail(Error::InvalidPageDimensions);
  Result<PageNode*> node = take_page(list, state->capacity);
  if (!node) return node;
  if (Result<void> body = snapshot_decode_page_body(*state, (*node)->page, allocator); !body) {
    // The node is in no list yet, so it has to be released here or nothing would refer to it.
    page_list_destroy_node(list, *node, nullptr, false);
    return fail(body.error());
  }
  return node;
}

// Replaces the list's initial pages with the decoded ones; the tracked pins
// (viewport and cursor, nothing else yet) go to the active area's top.
void install_pages(Screen& screen, PendingPages& pages) {
  // The decoded pages must hold at least a full grid of rows, which decode_screen checks before
  // the call; the active area's top is looked up in them.
  PageList& list = screen.pages;
  PageNode* old = list.first;
  list.first = pages.first;
  list.last = pages.last;
  list.total_rows = pages.rows;
  list.page_bytes = pages.bytes;
  // The list owns the nodes now, and the pending chain must not free them.
  pages = PendingPages{};
  Pin top = page_list_get_top_left(list, PointTag::active);
  // Done before the old pages are destroyed, since the pins still point into them.
  for (Pin* pin : tracked_pins_all(list.tracked_pins)) *pin = Pin{top.node, top.y, 0, false};
  list.viewport_kind = ViewportKind::active;
  list.viewport_row_offset_valid = false;
  while (old != nullptr) {
    PageNode* next = old->next;
    page_list_destroy_node(list, old, nullptr, false);
    old = next;
  }
  page_list_count_change(list);
  ScreenCursor& cursor = screen.cursor;
  // Matches the column and row just given to the pins. Style id 0 stands until install_cursor
  // enters the decoded style.
  cursor.x = 0;
  cursor.y = 0;
  cursor.style_id = 0;
  screen_cursor_refresh(screen);
}

// Holds one screen's state between reading its record and applying it. That gap matters: the
// cursor can be placed only after the pages and images that follow the record are in. The two byte
// lists hold the link's text and are freed by decode_screen on each path.
struct ScreenRecord {
  uint16_t key = 0;
  uint16_t pages = 0;
  uint64_t history_rows = 0;
  uint16_t x = 0;
  uint16_t y = 0;
  uint8_t shape = 1;
  uint8_t flags = 0;
  Style style;
  uint32_t next_hyperlink = 0;
  CharsetState charset;
  uint8_t protected_mode = 0;
  KittyKeyboardFlags kitty_keyboard;
  PromptClick prompt_click = PromptClick::none;
  std::optional<SavedCursor> saved;
  bool has_link = false;
  Hyperlink link;
  ByteList link_id;
  ByteList link_uri;
};

// Reads 14 bytes: three color slots of four bytes, a byte of flags and an underline kind. A flag
// byte of 5 is bold and faint.
Result<Style> style_field(const uint8_t* in) {
  Style style;
  StyleColor* colors[3] = {&style.fg_color, &style.bg_color, &style.underline_color};
  for (int i = 0; i < 3; ++i) {
    const uint8_t* slot = in + 4 * i;
    // An unknown color kind gives up the whole style, including colors already read, and returns
    // the default one.
    if (slot[0] > 2) return Style{};
    *colors[i] = StyleColor{static_cast<ColorTag>(slot[0]), slot[0] == 0 ? uint8_t{0} : slot[1],
                            slot[0] == 2 ? slot[2] : uint8_t{0}, slot[0] == 2 ? slot[3] : uint8_t{0}};
  }
  uint8_t bits = in[12];
  style.flags = StyleFlags{.bold = bits & 1u,
                           .italic = (bits >> 1) & 1u,
                           .faint = (bits >> 2) & 1u,
                           .blink = (bits >> 3) & 1u,
                           .inverse = (bits >> 4) & 1u,
                           .invisible = (bits >> 5) & 1u,
                           .strikethrough = (bits >> 6) & 1u,
                           .overline = (bits >> 7) & 1u,
                           .underline = static_cast<Underline>(in[13] > 5 ? 0 : in[13])};
  return style;
}

Result<void> read_link_string(SnapshotPayload& payload, ByteList& list, const Allocator& allocator) {
  return read_string(payload, list, allocator);
}

// Reads the record in stream order and checks it at the end. Strings read before a failure stay in
// `record`, and the caller has to free them in that case too.
Result<void> decode_screen_record(SnapshotPayload& payload, ScreenRecord& record, const Allocator& allocator) {
  uint8_t b[42];
  if (Result<void> read = snapshot_payload_read(payload, b, sizeof b); !read) return read;
  record.key = snapshot_load_u16(b);
  record.pages = snapshot_load_u16(b + 2);
  if (record.pages == 0) return fail(Error::InvalidPageCount);
  record.history_rows = snapshot_load_u64(b + 4);
  record.x = snapshot_load_u16(b + 12);
  record.y = snapshot_load_u16(b + 14);
  record.shape = b[16] > 3 ? 1 : b[16];
  record.flags = b[17];
  // The style has 16 bytes here, 18 to 33, of which style_field reads the first 14. The saved
  // cursor lays its style out the same way, from 4 to 19.
  record.style = *style_field(b + 18);
  record.next_hyperlink = snapshot_load_u32(b + 34);
  record.charset = snapshot_decode_charset_state(snapshot_load_u16(b + 38));
  record.protected_mode = b[40] >= 3 ? 0 : b[40];
  record.kitty_keyboard.index = b[41] > 7 ? 0 : b[41];
  uint8_t stack[8];
  if (Result<void> read = snapshot_payload_read(payload, stack, 8); !read) return read;
  // Keeps the low five bits of each stack entry.
  for (int i = 0; i < 8; ++i) record.kitty_keyboard.stack[i] = stack[i] & 0x1F;
  uint8_t rest[3];
  if (Result<void> read = snapshot_payload_read(payload, rest, 3); !read) return read;
  record.prompt_click = snapshot_decode_prompt_click(rest[0], rest[1]);
  // The 23 bytes of a saved cursor are in the stream only when this flag is 1. For any other value
  // the link kind comes next.
  if (rest[2] == 1) {
    uint8_t s[23];
    if (Result<void> read = snapshot_payload_read(payload, s, sizeof s); !read) return read;
    SavedCursor saved;
    saved.x = snapshot_load_u16(s);
    saved.y = snapshot_load_u16(s + 2);
    saved.style = *style_field(s + 4);
    saved.protected_ = (s[20] & 1) != 0;
    saved.pending_wrap = (s[20] & 2) != 0;
    saved.origin = (s[20] & 4) != 0;
    saved.charset = snapshot_decode_charset_state(snapshot_load_u16(s + 21));
    record.saved = saved;
  }
  Result<uint8_t> kind = snapshot_payload_u8(payload);
  if (!kind) return fail(kind.error());
  if (*kind == 1) {
    Result<uint32_t> number = snapshot_payload_u32(payload);
    if (!number) return fail(number.error());
    record.link.kind = HyperlinkKind::implicit_id;
    record.link.implicit_id = *number;
  } else if (*kind == 2) {
    if (Result<void> id = read_link_string(payload, record.link_id, allocator); !id) return id;
    record.link.kind = HyperlinkKind::explicit_id;
    record.link.explicit_id = byte_list_text(record.link_id);
  } else if (*kind != 0) {
    return fail(Error::InvalidKind);
  }
  if (*kind != 0) {
    if (Result<void> uri = read_link_string(payload, record.link_uri, allocator); !uri) return uri;
    record.link.uri = byte_list_text(record.link_uri);
    // A link without an address, or an explicit one without an id, is read in full but not
    // restored.
    record.has_link = !record.link.uri.empty() &&
                      (record.link.kind == HyperlinkKind::implicit_id || !record.link.explicit_id.empty());
  }
  return snapshot_verify_record(payload);
}

// Applies the record once the screen has its decoded pages. Positions are clamped to the grid:
// column 100 on an 80-column terminal becomes 79. Failure to enter the style or the link is not an
// error for the snapshot.
void install_cursor(Terminal& terminal, Screen& screen, const ScreenRecord& record) {
  screen_cursor_absolute(screen, std::min<uint16_t>(record.x, terminal.cols - 1),
                         std::min<uint16_t>(record.y, terminal.rows - 1));
  ScreenCursor& cursor = screen.cursor;
  cursor.shape = record.shape;
  // Bits 0 and 1 are single flags, bits 2 and 3 form a number and bit 4 is a flag. The value 22
  // means protected, semantic content 1 and the semantic flag set.
  cursor.pending_wrap = (record.flags & 1) != 0;
  cursor.protected_ = (record.flags & 2) != 0;
  cursor.semantic_content = (record.flags >> 2) & 3;
  cursor.semantic_flag = (record.flags & 16) != 0;
  cursor.style = record.style;
  // When the style cannot be entered, the style and its id are reset together so that the two
  // still agree.
  if (!screen_update_cursor_style(screen)) {
    cursor.style = Style{};
    cursor.style_id = 0;
  }
  if (record.has_link) (void)screen_start_hyperlink_once(screen, record.link);
  if (record.saved) {
    SavedCursor saved = *record.saved;
    saved.x = std::min<uint16_t>(saved.x, terminal.cols - 1);
    saved.y = std::min<uint16_t>(saved.y, terminal.rows - 1);
    screen.saved_cursor = saved;
  }
  // Set after the link has been started, so the stored counter holds whatever that call did to it.
  screen.next_implicit_hyperlink_id = record.next_hyperlink;
  screen.charset = record.charset;
  screen.protected_mode = static_cast<ProtectedMode>(record.protected_mode);
  screen.kitty_keyboard = record.kitty_keyboard;
  screen.prompt_click = record.prompt_click;
}

// The primary screen comes with the terminal, while the alternate one is created on demand.
// Callers have already refused keys above 1 and repeated keys, so creation is asked for at most
// once per snapshot.
Result<Screen*> screen_for_key(Terminal& terminal, uint16_t key) {
  if (key == 0) return terminal.screens.primary;
  Result<Screen*> record = terminal_create_alternate(terminal);
  if (record) (*record)->cursor.shape = terminal.default_cursor_shape;
  return record;
}

// Chains the pages in stream order, top to bottom, without touching the screen's list. Pages read
// before a failure stay in `pages` for the caller to release. `nodes` needs room for `count`
// entries and keeps the same order, so later records can be matched to pages by index.
Result<void> decode_active_pages(SnapshotInput& input, Screen& screen, uint16_t count, uint16_t cols,
                                 const Allocator& allocator, PendingPages& pages, PageNode** nodes) {
  for (uint32_t i = 0; i < count; ++i) {
    Result<SnapshotRecordHeader> header = snapshot_read_record_header(input);
    if (!header) return fail(header.error());
    Result<PageNode*> node = decode_page(input, *header, screen.pages, cols, allocator);
    if (!node) return fail(node.error());
    PageNode* fresh = *node;
    fresh->prev = pages.last;
    if (pages.last != nullptr) pages.last->next = fresh;
    if (pages.first == nullptr) pages.first = fresh;
    pages.last = fresh;
    pages.rows += page_node_rows(*fresh);
    pages.bytes += node_bytes(*fresh);
    nodes[i] = fresh;
  }
  return {};
}

// One screen: its record, its active pages, its image storage. Leaves the
// next record's header in `next`.
Result<void> decode_screen(SnapshotDecoder& decoder, Terminal& terminal, uint8_t& seen,
                           std::optional<SnapshotRecordHeader>& next) {
  SnapshotInput& input = *decoder.input;
  const Allocator& allocator = decoder.allocator;
  // Whether a screen has an image record shows only once the next header is read. That header is
  // handed on in `next`; for the first screen there is none and it is read here.
  Result<SnapshotRecordHeader> header = next ? Result<SnapshotRecordHeader>(*next) : snapshot_read_record_header(input);
  next.reset();
  if (!header) return fail(header.error());
  if (header->tag != static_cast<uint16_t>(SnapshotTag::screen)) return fail(Error::UnexpectedRecordTag);
  SnapshotPayload payload = snapshot_payload_open(input, *header);
  ScreenRecord record;
  Result<void> read = decode_screen_record(payload, record, allocator);
  auto free_record = [&] {
    byte_list_free(record.link_id, allocator);
    byte_list_free(record.link_uri, allocator);
  };
  if (!read) {
    free_record();
    return read;
  }
  Error refused = Error::InvalidKey;
  bool bad = record.key > 1;
  // One bit per key already decoded. With at most two screens, refusing repeats means that two
  // successful screens are one primary and one alternate.
  if (!bad && (seen & (1u << record.key)) != 0) {
    bad = true;
    refused = Error::DuplicateScreen;
  } else if (!bad && record.key == 1 && decoder.screen_count != 2) {
    bad = true;
    refused = Error::UnexpectedScreenKey;
  }
  if (bad) {
    free_record();
    return fail(refused);
  }
  Result<Screen*> screen = screen_for_key(terminal, record.key);
  if (!screen) {
    free_record();
    return fail(screen.error());
  }
  seen |= static_cast<uint8_t>(1u << record.key);
  decoder.history_rows[record.key] = record.history_rows;

  // The page count is not zero, as the record reader refuses that, so null here means the
  // allocation failed.
  auto* nodes = static_cast<PageNode**>(allocator.alloc(sizeof(PageNode*) * record.pages, alignof(PageNode*)));
  if (nodes == nullptr) {
    free_record();
    return fail(Error::OutOfMemory);
  }
  PendingPages pages;
  Result<void> result = decode_active_pages(input, **screen, record.pages, terminal.cols, allocator, pages, nodes);
  // Fewer rows than the grid could not fill the active area. It also keeps total_rows - rows from
  // going below zero when history is measured later.
  if (result && pages.rows < terminal.rows) result = fail(Error::InsufficientRows);
  if (!result) {
    // Nothing was installed yet, so the screen keeps its initial pages and only the pending ones
    // are released.
    snapshot_pending_screens_deinit((*screen)->pages, pages);
  } else {
    install_pages(**screen, pages);
    // Images first: interning the cursor's style may replace a page node.
    Result<SnapshotRecordHeader> after = snapshot_read_record_header(input);
    if (!after) result = fail(after.error());
    // The image record is optional. When it is there it uses up the held header and another is
    // read, so on success `after` is the header that follows this screen.
    if (result && after->tag == static_cast<uint16_t>(SnapshotTag::kitty_image_storage)) {
      result = snapshot_decode_kitty_storage(input, *after, (*screen)->allocator, record.key, **screen,
                                             SnapshotActivePages{nodes, record.pages});
      if (result) after = snapshot_read_record_header(input);
      if (result && !after) result = fail(after.error());
    }
    if (result) {
      install_cursor(terminal, **screen, record);
      next = *after;
    }
  }
  allocator.free(nodes, sizeof(PageNode*) * record.pages, alignof(PageNode*));
  // Comes after install_cursor, which still needs the link's text.
  free_record();
  return result;
}

// The bytes must leave exactly one sequence pending and do nothing else
// when replayed: the remainder of an escape sequence or of a UTF-8 character
// that the writer was in the middle of.
Result<void> check_continuation(std::span<const uint8_t> bytes) {
  Parser parser;
  uint8_t utf8 = kUtf8Accept;
  bool acted = false;
  bool printed = false;
  for (uint8_t byte : bytes) {
    // In the ground state, bytes of 0x80 and up belong to the UTF-8 decoder, as does whatever
    // follows an unfinished character. Everything else goes to the parser.
    if (parser.state == ParserState::ground && (utf8 != kUtf8Accept || byte >= 0x80)) {
      utf8 = kUtf8Transition[utf8 + kUtf8ByteClass[byte]];
      if (utf8 == kUtf8Reject) {
        // The decoder prints U+FFFD and starts again at this byte.
        printed = acted = true;
        utf8 = kUtf8Transition[kUtf8Accept + kUtf8ByteClass[byte]];
        // A byte that cannot start a character leaves the decoder ready for the next one instead
        // of stuck in the reject state.
        if (utf8 == kUtf8Reject) utf8 = kUtf8Accept;
      }
      if (utf8 == kUtf8Accept) printed = acted = true;
      continue;
    }
    ParserStep step = parser_next(parser, byte);
    for (size_t i = 0; i < ParserStep::size(); ++i) {
      const ParserAction* action = step[i];
      if (action == nullptr) continue;
      acted = true;
      if (action->tag == ParserActionTag::print) printed = true;
    }
  }
  bool ground = parser.state == ParserState::ground;
  parser_deinit(parser);
  if (ground) {
    // Back in the ground state with no unfinished character, so there is nothing to continue; such
    // input should have been stored as an empty record.
    if (utf8 == kUtf8Accept) return fail(Error::NoPendingState);
    // Looks back for the lead byte of the unfinished character, which has at most three of its
    // four bytes. For E2 82 it is found two bytes back, at offset 0. Any other offset, or none
    // found, means that other bytes came first.
    size_t lead = bytes.size();
    for (size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
      if (bytes[bytes.size() - back] >= 0xC0) {
        lead = bytes.size() - back;
        break;
      }
    }
    if (acted || lead != 0) return fail(Error::NonCanonicalContinuation);
  } else {
    const uint8_t* last_esc = nullptr;
    for (const uint8_t& byte : bytes) {
      if (byte == 0x1B) last_esc = &byte;
    }
    // The last escape byte must also be the first byte. Otherwise the input holds an abandoned
    // sequence, or something else, ahead of the pending one.
    if (acted || last_esc == nullptr || last_esc != bytes.data()) return fail(Error::NonCanonicalContinuation);
  }
  if (printed) return fail(Error::ReplayWouldCommit);
  return {};
}

// Returns bytes that the caller owns, or an empty span when no input was pending.
Result<std::span<uint8_t>> decode_continuation(SnapshotInput& input, const SnapshotRecordHeader& header,
                                               const Allocator& allocator) {
  if (header.tag != static_cast<uint16_t>(SnapshotTag::continuation)) return fail(Error::UnexpectedRecordTag);
  // The limit is tested before the length is used for an allocation.
  if (header.length > kSnapshotContinuationLimit) return fail(Error::ContinuationLimitExceeded);
  SnapshotPayload payload = snapshot_payload_open(input, header);
  // Handled on its own because below an empty span from the allocator means out of memory.
  if (header.length == 0) {
    if (Result<void> verified = snapshot_verify_record(payload); !verified) return fail(verified.error());
    return std::span<uint8_t>{};
  }
  std::span<uint8_t> bytes = allocator.alloc_array<uint8_t>(header.length);
  if (bytes.empty()) return fail(Error::OutOfMemory);
  Result<void> result = snapshot_payload_read(payload, bytes.data(), bytes.size());
  if (result) result = snapshot_verify_record(payload);
  if (result) result = check_continuation(bytes);
  if (!result) {
    allocator.free_array(bytes);
    return fail(result.error());
  }
  return bytes;
}

Result<void> expect_empty(SnapshotInput& input, SnapshotTag tag) {
  Result<SnapshotRecordHeader> header = snapshot_read_record_header(input);
  if (!header) return fail(header.error());
  if (header->tag != static_cast<uint16_t>(tag)) return fail(Error::UnexpectedRecordTag);
  SnapshotPayload payload = snapshot_payload_open(input, *header);
  return snapshot_verify_record(payload);
}

// Reads everything up to the ready record. On failure the terminal may already be in `result`; it
// is left there for snapshot_decode to release.
Result<void> decode_phase_one(SnapshotDecodeResult& result, SnapshotDecoder& decoder) {
  SnapshotInput& input = *decoder.input;
  uint8_t head[kSnapshotFileHeaderBytes];
  // The magic is read and compared alone, so input of another kind is reported as such before its
  // version is looked at.
  if (Result<void> read = snapshot_input_read(input, head, 8); !read) return read;
  if (std::memcmp(head, kSnapshotMagic, 8) != 0) return fail(Error::InvalidMagic);
  if (Result<void> read = snapshot_input_read(input, head + 8, 2); !read) return read;
  if (snapshot_load_u16(head + 8) != kSnapshotVersion) return fail(Error::UnsupportedVersion);

  auto* pending = decoder.allocator.create<PendingTerminal>();
  if (pending == nullptr) return fail(Error::OutOfMemory);
  pending->allocator = decoder.allocator;
  Result<void> read = decode_terminal_record(input, *pending);
  Result<Terminal> terminal = read ? create_terminal(*pending, decoder.page_allocator, decoder.allocator)
                                   : Result<Terminal>(fail(read.error()));
  // Needed on both paths: after success it has nothing left to release, after failure it frees the
  // palette and strings. The plain fields read below stay valid until the record itself is
  // destroyed.
  snapshot_pending_terminal_deinit(*pending);
  decoder.screen_count = static_cast<uint8_t>(pending->screen_count);
  decoder.active = pending->active;
  decoder.allocator.destroy(pending);
  if (!terminal) return fail(terminal.error());
  result.terminal = *terminal;
  // Set at once, because the failure path frees the terminal only when this flag is true.
  result.has_terminal = true;

  uint8_t seen = 0;
  std::optional<SnapshotRecordHeader> next;
  for (uint32_t i = 0; i < decoder.screen_count; ++i) {
    if (Result<void> screen = decode_screen(decoder, result.terminal, seen, next); !screen) return screen;
  }
  decoder.present = seen;
  Terminal& built = result.terminal;
  built.active_key = decoder.active;
  // The alternate is chosen only with two screens, and the loop has then created it, so the
  // pointer is not null.
  built.active = decoder.active == ScreenKey::alternate ? built.screens.alternate : built.screens.primary;
  terminal_refresh_plain_print(built);

  // There is at least one screen, and each one that succeeds leaves the following header in
  // `next`, so it has a value here.
  Result<std::span<uint8_t>> continuation = decode_continuation(input, *next, decoder.allocator);
  if (!continuation) return fail(continuation.error());
  result.continuation = *continuation;
  return expect_empty(input, SnapshotTag::ready);
}

// Gives the pages of each screen serials from 0 upwards, top to bottom. History pages are added in
// front but draw later numbers, so the order has to be restored after decoding.
void renumber_pages(Terminal& terminal) {
  for (Screen* screen : {terminal.screens.primary, terminal.screens.alternate}) {
    if (screen == nullptr) continue;
    PageList& list = screen->pages;
    list.page_serial = 0;
    for (PageNode* node = list.first; node != nullptr; node = node->next) node->serial = list.page_serial++;
  }
}

Screen* screen_of(Terminal& terminal, int key) {
  return key == 0 ? terminal.screens.primary : key == 1 ? terminal.screens.alternate : nullptr;
}

// Prompt marks in restored history tell that the shell reports its prompts.
bool page_has_semantic_marks(const Page& page) {
  for (uint32_t y = 0; y < page.size.rows; ++y) {
    const Row& row = page_row(page, y);
    if (row.semantic_prompt != SemanticPrompt::none) return true;
    const Cell* cells = row_cells(page, row);
    for (uint32_t x = 0; x < page.size.cols; ++x) {
      if (cells[x].semantic_content == 2) return true;
    }
  }
  return false;
}

// A page of the active history that is not kept: read and checked all the
// same, and the rest of that history with it.
Result<void> drop_history_page(SnapshotDecoder& decoder, const SnapshotRecordHeader& header) {
  // The flag stays clear until open_history starts the next screen's history, so the remaining
  // pages of this one come here too. The null page tells the placements reader that there is
  // nothing to attach to.
  decoder.history_restoring = false;
  decoder.last_history_page = nullptr;
  SnapshotPayload payload = snapshot_payload_open(*decoder.input, header);
  if (Result<void> skipped = snapshot_payload_skip(payload, header.length); !skipped) return skipped;
  return snapshot_verify_record(payload);
}

// Pages arrive from the newest to the oldest, each placed above the one before. A broken page is
// an error, while one that exceeds the screen's limits ends the restoring of that history and
// still counts as success.
Result<void> decode_history_page(SnapshotDecoder& decoder, const SnapshotRecordHeader& header) {
  if (header.tag != static_cast<uint16_t>(SnapshotTag::page)) return fail(Error::UnexpectedRecordTag);
  // Counted before anything else, so pages that are dropped use up the announced number as well.
  --decoder.history_pages_left;
  decoder.after_history_page = true;
  if (!decoder.history_restoring) return drop_history_page(decoder, header);
  Terminal& terminal = *decoder.terminal;
  Screen& screen = *screen_of(terminal, decoder.history_key);
  PageList& list = screen.pages;
  Result<PageNode*> node = decode_page(*decoder.input, header, list, terminal.cols, decoder.allocator);
  if (!node) return fail(node.error());
  PageNode* fresh = *node;
  uint64_t rows = page_node_rows(*fresh);
  uint64_t bytes = node_bytes(*fresh);
  // The node is not linked yet, so refusing it only has to destroy it.
  auto refuse = [&](Error error) -> Result<void> {
    page_list_destroy_node(list, fresh, nullptr, false);
    return fail(error);
  };
  if (rows == 0) return refuse(Error::InvalidPageDimensions);
  // An unsigned sum smaller than one of its parts has wrapped. This goes before the limit checks
  // below, which use the same sums.
  if (list.total_rows + rows < list.total_rows) return refuse(Error::RowCountOverflow);
  if (list.page_bytes + bytes < list.page_bytes) return refuse(Error::PageSizeOverflow);
  // History past the screen's limits is not restored; the snapshot goes on.
  if (list.page_bytes + bytes > page_list_byte_limit(list) ||
      list.total_rows + rows - list.rows > page_list_history_row_limit(list)) {
    // The limits cover bytes and history rows. A 24-row grid with 30 rows in its list and a page
    // of 50 would have 30 + 50 - 24 = 56 history rows. The page has already been read in full, so
    // the stream stands at the next record.
    page_list_destroy_node(list, fresh, nullptr, false);
    decoder.history_restoring = false;
    decoder.last_history_page = nullptr;
    return {};
  }
  fresh->next = list.first;
  list.first->prev = fresh;
  list.first = fresh;
  list.total_rows += rows;
  list.page_bytes += bytes;
  // Rows were added above, so a cached distance from the top no longer holds.
  list.viewport_row_offset_valid = false;
  page_list_count_change(list);
  if (!screen.semantic_seen && page_has_semantic_marks(fresh->page)) screen.semantic_seen = true;
  decoder.last_history_page = fresh;
  uint64_t& expected = decoder.history_rows[decoder.history_key];
  // The rows still expected stop at 0 when the pages hold more than the screen record announced.
  expected = expected > rows ? expected - rows : 0;
  return {};
}

// Starts one screen's history. The key must name a decoded screen whose history was not opened
// before. The record is verified before the key is used as an index or shift.
Result<void> open_history(SnapshotDecoder& decoder, const SnapshotRecordHeader& header) {
  if (header.tag != static_cast<uint16_t>(SnapshotTag::history)) return fail(Error::UnexpectedRecordTag);
  SnapshotPayload payload = snapshot_payload_open(*decoder.input, header);
  Result<uint16_t> key = snapshot_payload_u16(payload);
  Result<uint32_t> count = key ? snapshot_payload_u32(payload) : fail(key.error());
  if (!count) return fail(count.error());
  if (Result<void> verified = snapshot_verify_record(payload); !verified) return fail(verified.error());
  if (*key > 1) return fail(Error::InvalidKey);
  if ((decoder.present & (1u << *key)) == 0) return fail(Error::UnexpectedHistoryKey);
  if ((decoder.history_seen & (1u << *key)) != 0) return fail(Error::DuplicateHistory);
  decoder.history_seen |= static_cast<uint8_t>(1u << *key);
  decoder.history_key = static_cast<int8_t>(*key);
  decoder.history_pages_left = *count;
  decoder.history_restoring = true;
  decoder.last_history_page = nullptr;
  return {};
}

// Handles one record and returns whether more may follow. The checks are in order: image data,
// placements, pages still due, the next history, then finish.
Result<bool> history_record(SnapshotDecoder& decoder) {
  SnapshotInput& input = *decoder.input;
  Result<SnapshotRecordHeader> header = snapshot_read_record_header(input);
  if (!header) return fail(header.error());
  Terminal& terminal = *decoder.terminal;
  Screen* screens[2] = {terminal.screens.primary, terminal.screens.alternate};
  const auto tag = static_cast<SnapshotTag>(header->tag);
  // Image data may come between any two records here. It returns before the after-page mark is
  // taken, so placements can still follow their page with image data in between.
  if (tag == SnapshotTag::kitty_image_payload) {
    if (Result<void> data = snapshot_decode_kitty_payload(input, *header, decoder.allocator, screens); !data) {
      return fail(data.error());
    }
    return true;
  }
  // Taken and cleared in one step, which lets a page have at most one placements record.
  const bool after_page = std::exchange(decoder.after_history_page, false);
  if (tag == SnapshotTag::kitty_image_page_placements) {
    // The placements of a page that was not restored are read and checked only.
    if (!after_page) return fail(Error::UnexpectedRecordTag);
    Result<void> placed = snapshot_decode_kitty_page_placements(input, *header, decoder.allocator, screens,
                                                                decoder.last_history_page,
                                                                static_cast<uint16_t>(decoder.history_key));
    if (!placed) return fail(placed.error());
    return true;
  }
  if (decoder.history_key >= 0 && decoder.history_pages_left > 0) {
    if (Result<void> page = decode_history_page(decoder, *header); !page) return fail(page.error());
    return true;
  }
  // The key is kept past the last page so that its placements can still name the screen, and is
  // dropped only when some other record arrives.
  decoder.history_key = -1;
  decoder.last_history_page = nullptr;
  // Each present screen needs a history record, even if its page count is 0. Histories that are
  // repeated or belong to no screen are refused, so equal counts mean every screen had its turn.
  if (std::popcount(decoder.history_seen) < std::popcount(decoder.present)) {
    if (Result<void> opened = open_history(decoder, *header); !opened) return fail(opened.error());
    return true;
  }
  if (tag != SnapshotTag::finish) return fail(Error::UnexpectedRecordTag);
  SnapshotPayload payload = snapshot_payload_open(input, *header);
  if (Result<void> verified = snapshot_verify_record(payload); !verified) return fail(verified.error());
  renumber_pages(terminal);
  return false;
}

}  // namespace

Result<void> snapshot_decode(SnapshotDecodeResult& result, SnapshotDecoder& decoder, Allocator allocator,
                             Allocator page_allocator) {
  decoder.allocator = allocator;
  decoder.page_allocator = page_allocator;
  result = SnapshotDecodeResult{};
  Result<void> decoded = decode_phase_one(result, decoder);
  if (!decoded) {
    // Releases the terminal if one was built. The error is stored afterwards, and clearing
    // decoder.terminal leaves no pointer to what was freed.
    snapshot_decode_result_free(result, allocator);
    result.error = decoded.error();
    decoder.phase = SnapshotPhase::failed;
    decoder.terminal = nullptr;
    return decoded;
  }
  renumber_pages(result.terminal);
  // The decoder points into the caller's result, so moving or freeing the result before history is
  // finished would leave it dangling.
  decoder.terminal = &result.terminal;
  decoder.phase = SnapshotPhase::ready;
  return {};
}

// Needs the allocator that was passed to snapshot_decode. The flag and the span are cleared, so a
// second call finds nothing to release.
void snapshot_decode_result_free(SnapshotDecodeResult& result, const Allocator& allocator) {
  if (result.has_terminal) terminal_deinit(result.terminal, allocator);
  result.has_terminal = false;
  allocator.free_array(result.continuation);
  result.continuation = {};
}

// Returns true while more records may follow. Calling again after the end gives false once more,
// and after a failure it gives DecoderFailed without reading on.
Result<bool> snapshot_decode_history_step(SnapshotDecoder& decoder) {
  switch (decoder.phase) {
    case SnapshotPhase::not_ready: return fail(Error::DecoderNotReady);
    case SnapshotPhase::failed: return fail(Error::DecoderFailed);
    case SnapshotPhase::complete: return false;
    case SnapshotPhase::ready: break;
  }
  Result<bool> more = history_record(decoder);
  if (!more) {
    // The terminal is not freed here; it keeps the history pages added so far and still belongs to
    // the result.
    decoder.phase = SnapshotPhase::failed;
    return more;
  }
  if (!*more) decoder.phase = SnapshotPhase::complete;
  return more;
}

// Runs the steps to the end in one call. Callers that want to spread the work use the step
// function, and may switch to this one midway since the state is in the decoder.
Result<void> snapshot_decode_history(SnapshotDecoder& decoder) {
  for (;;) {
    Result<bool> more = snapshot_decode_history_step(decoder);
    if (!more) return fail(more.error());
    if (!*more) return {};
  }
}

}  // namespace plinket::terminal
