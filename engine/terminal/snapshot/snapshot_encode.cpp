/*
 * Turns a live terminal into the snapshot's record stream. snapshot_encode checks the terminal,
 * lists one or two screen plans and hands them to encode, which plans both screens and then emits
 * the records in order. Each plan's active_top splits its page list: that page and those after it
 * follow the screen record, and those before it go out as history. One record writer serves the
 * whole stream, its buffer emptied by each framed record. A failure in any step returns at once,
 * and snapshot_encode then frees the writer and the gathered image state.
 */
#include "engine/terminal/snapshot/snapshot_encode.h"

#include <array>

#include "engine/terminal/snapshot/snapshot_kitty.h"
#include "engine/terminal/snapshot/snapshot_page.h"

namespace plinket::terminal {

namespace {

// The screen's prompt-click handling as its two bytes: the kind (0 none,
// 1 click_events, 2 cl) and the kind's value.
uint16_t snapshot_encode_prompt_click(PromptClick click) {
  // The kind sits in the low byte so that it comes first in the little-endian stream, with the
  // offset within the kind above it. The comparisons depend on the enum order: none, the
  // click_events group, then the cl group. cl_line gives 0x0002, and the enumerator one above it
  // gives 0x0102.
  const auto value = static_cast<uint8_t>(click);
  if (click == PromptClick::none) return 0;
  if (click <= PromptClick::click_events_relative) {
    return uint16_t((value - uint8_t(PromptClick::click_events_absolute)) << 8 | 1);
  }
  return uint16_t((value - uint8_t(PromptClick::cl_line)) << 8 | 2);
}

// Stands for no previous character. It cannot clash with a real one, because check_terminal
// refuses anything above 0x10FFFF.
constexpr uint32_t kNoPreviousChar = 0xFFFFFFFFu;

// What encode works out about one screen before writing it. The key is 0 for the primary screen
// and 1 for the alternate; active_top and active_pages come from plan_active_area. The pages are
// borrowed from the terminal, while the kitty state is released by snapshot_encode.
struct ScreenPlan {
  const Screen* screen = nullptr;
  uint16_t key = 0;
  const PageNode* active_top = nullptr;
  uint16_t active_pages = 0;
  SnapshotKittyState kitty;
};

// Takes four bytes with or without a colour, so the fields after it keep their offsets. The first
// byte tells black (1, 0, 0, 0) from no colour (0, 0, 0, 0).
void put_optional_color(SnapshotRecordWriter& writer, const std::optional<config::Rgb>& color) {
  uint8_t bytes[4] = {0, 0, 0, 0};
  if (color) {
    bytes[0] = 1;
    bytes[1] = color->r;
    bytes[2] = color->g;
    bytes[3] = color->b;
  }
  snapshot_put_bytes(writer, bytes);
}

void put_dynamic_color(SnapshotRecordWriter& writer, const DynamicColor& color) {
  put_optional_color(writer, color.default_);
  put_optional_color(writer, color.override_);
}

// The narrowing cast relies on check_terminal having refused a title or pwd longer than
// UINT32_MAX.
void put_string(SnapshotRecordWriter& writer, const ByteList& list) {
  snapshot_put_u32(writer, static_cast<uint32_t>(list.length));
  snapshot_put_bytes(writer, byte_list_bytes(list));
}

// Runs before the first byte reaches the sink, so a terminal refused here produces no output at
// all. The writers below rely on these checks and do not repeat them.
Result<void> check_terminal(const Terminal& terminal) {
  if (terminal.cols == 0 || terminal.rows == 0) return fail(Error::InvalidDimensions);
  const ScrollRegion& region = terminal.scroll_region;
  // Both ends of the region are inclusive, so with 24 rows the largest bottom accepted is 23.
  if (region.top > region.bottom || region.bottom >= terminal.rows || region.left > region.right ||
      region.right >= terminal.cols) {
    return fail(Error::InvalidScrollingRegion);
  }
  bool has_alternate = (terminal.screens.present & kScreenAlternateBit) != 0 && terminal.screens.alternate != nullptr;
  if (terminal.active_key == ScreenKey::alternate && !has_alternate) return fail(Error::InvalidActiveScreenKey);
  if (terminal.previous_char) {
    uint32_t cp = *terminal.previous_char;
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return fail(Error::InvalidPreviousCodepoint);
  }
  // put_terminal asks for a stop at each terminal column, so the two widths have to agree.
  if (terminal.tabstops.cols != terminal.cols) return fail(Error::InvalidTabStops);
  if (terminal.title.length > UINT32_MAX || terminal.pwd.length > UINT32_MAX) return fail(Error::StringTooLong);
  const TerminalPalette& palette = terminal.colors.palette;
  // put_terminal writes the current colour only for entries marked changed. An unmarked entry that
  // differs from the base would vanish from the snapshot, so it is an error.
  for (size_t i = 0; i < 256; ++i) {
    if (!palette.changed[i] && palette.current[i] != (*palette.base)[i]) return fail(Error::InvalidPalette);
  }
  return {};
}

// Only fills the buffer; encode frames it. The order and width of these puts are the format
// itself, so a reordered or resized field breaks readers of the same version.
void put_terminal(SnapshotRecordWriter& writer, const Terminal& terminal, uint16_t screen_count) {
  writer.tag = static_cast<uint16_t>(SnapshotTag::terminal);
  snapshot_put_u16(writer, terminal.cols);
  snapshot_put_u16(writer, terminal.rows);
  snapshot_put_u32(writer, terminal.width_px);
  snapshot_put_u32(writer, terminal.height_px);
  snapshot_put_u16(writer, terminal.scroll_region.top);
  snapshot_put_u16(writer, terminal.scroll_region.bottom);
  snapshot_put_u16(writer, terminal.scroll_region.left);
  snapshot_put_u16(writer, terminal.scroll_region.right);
  snapshot_put_u8(writer, static_cast<uint8_t>(terminal.status_display));
  snapshot_put_u16(writer, static_cast<uint16_t>(terminal.active_key));
  snapshot_put_u16(writer, screen_count);
  snapshot_put_u32(writer, terminal.previous_char.value_or(kNoPreviousChar));
  snapshot_put_u8(writer, terminal.cursor_style_is_default ? 1 : 0);
  snapshot_put_u8(writer, terminal.default_cursor_shape & 3);
  // Three states in one byte: 0 when unset, 1 for a steady cursor, 2 for a blinking one.
  snapshot_put_u8(writer, terminal.default_cursor_blink ? (*terminal.default_cursor_blink ? 2 : 1) : 0);
  const TerminalFlags& flags = terminal.flags;
  snapshot_put_u8(writer, static_cast<uint8_t>(flags.prompt_redraw));
  snapshot_put_u8(writer, static_cast<uint8_t>(flags.modify_other_keys_2));
  snapshot_put_u8(writer, static_cast<uint8_t>(flags.mouse_event));
  snapshot_put_u8(writer, static_cast<uint8_t>(flags.mouse_format));
  snapshot_put_u8(writer, static_cast<uint8_t>(flags.mouse_shift_capture));
  snapshot_put_u8(writer, static_cast<uint8_t>(terminal.mouse_shape));
  snapshot_put_u8(writer, static_cast<uint8_t>(flags.password_input));
  snapshot_put_u64(writer, terminal.modes.values & kModePackedMask);
  snapshot_put_u64(writer, terminal.modes.saved & kModePackedMask);
  snapshot_put_u64(writer, terminal.modes.default_ & kModePackedMask);
  put_dynamic_color(writer, terminal.colors.background);
  put_dynamic_color(writer, terminal.colors.foreground);
  put_dynamic_color(writer, terminal.colors.cursor);
  const PageList& primary = terminal.screens.primary->pages;
  snapshot_put_u64(writer, primary.max_bytes);
  snapshot_put_u64(writer, primary.max_history_rows);

  // One bit per column, lowest bit first, rounded up to whole bytes: 80 columns take 10 bytes and
  // 81 take 11. A stop at column 9 is bit 1 of byte 1. The bytes must be cleared first because the
  // loop only sets bits and the buffer is reused.
  size_t tab_bytes = (size_t{terminal.cols} + 7) / 8;
  if (uint8_t* tabs = snapshot_writer_extend(writer, tab_bytes)) {
    std::memset(tabs, 0, tab_bytes);
    for (uint32_t c = 0; c < terminal.cols; ++c) {
      if (tab_stops_get(terminal.tabstops, c)) tabs[c / 8] |= static_cast<uint8_t>(1u << (c % 8));
    }
  }
  const TerminalPalette& palette = terminal.colors.palette;
  if (uint8_t* colors = snapshot_writer_extend(writer, 768)) {
    for (size_t i = 0; i < 256; ++i) {
      const config::Rgb& rgb = (*palette.base)[i];
      colors[3 * i] = rgb.r;
      colors[3 * i + 1] = rgb.g;
      colors[3 * i + 2] = rgb.b;
    }
  }
  // The mask says which entries follow it, in rising index order. If only 1 and 9 changed, mask
  // bytes 0 and 1 are both 2 and six colour bytes come next.
  std::array<uint8_t, 32> mask{};
  for (size_t i = 0; i < 256; ++i) {
    if (palette.changed[i]) mask[i / 8] |= static_cast<uint8_t>(1u << (i % 8));
  }
  snapshot_put_bytes(writer, mask);
  for (size_t i = 0; i < 256; ++i) {
    if (!palette.changed[i]) continue;
    const config::Rgb& rgb = palette.current[i];
    uint8_t bytes[3] = {rgb.r, rgb.g, rgb.b};
    snapshot_put_bytes(writer, bytes);
  }
  put_string(writer, terminal.title);
  put_string(writer, terminal.pwd);
}

// The page that holds the first active row, and how many pages run from
// it to the last.
Result<void> plan_active_area(ScreenPlan& plan) {
  // Walks back from the newest page until the rows still wanted fit in one page. With 24 active
  // rows and pages of 100, 10 and 8 rows, oldest first, 24 drops to 16, then to 6, and the 100-row
  // page becomes active_top with a count of 3. That page goes out whole, scrollback rows included.
  const PageList& list = plan.screen->pages;
  uint64_t remaining = list.rows;
  const PageNode* node = list.last;
  uint64_t pages = 1;
  while (node != nullptr && page_node_rows(*node) < remaining) {
    remaining -= page_node_rows(*node);
    // When the pages run out before the rows do, the oldest page is taken as the top.
    if (node->prev == nullptr) break;
    node = node->prev;
    ++pages;
  }
  // The screen record holds this count in 16 bits.
  if (pages > 65535) return fail(Error::PageCountOverflow);
  plan.active_top = node;
  plan.active_pages = static_cast<uint16_t>(pages);
  return {};
}

// Bit 0 is pending wrap, bit 1 protection, bits 2 and 3 the semantic content, bit 4 its flag.
// Pending wrap with content 2 gives 1 + 8 = 9.
uint8_t cursor_flags(const ScreenCursor& cursor) {
  return static_cast<uint8_t>((cursor.pending_wrap ? 1 : 0) | (cursor.protected_ ? 2 : 0) |
                              ((cursor.semantic_content & 3) << 2) | (cursor.semantic_flag ? 16 : 0));
}

Result<void> put_screen(SnapshotRecordWriter& writer, const ScreenPlan& plan) {
  const Screen& screen = *plan.screen;
  const ScreenCursor& cursor = screen.cursor;
  writer.tag = static_cast<uint16_t>(SnapshotTag::screen);
  snapshot_put_u16(writer, plan.key);
  snapshot_put_u16(writer, plan.active_pages);
  // Rows outside the active area, including those that share a page with it: 118 total rows with
  // 24 active are recorded as 94.
  snapshot_put_u64(writer, screen.pages.total_rows - screen.pages.rows);
  snapshot_put_u16(writer, cursor.x);
  snapshot_put_u16(writer, cursor.y);
  snapshot_put_u8(writer, cursor.shape & 3);
  snapshot_put_u8(writer, cursor_flags(cursor));
  snapshot_put_style(writer, cursor.style);
  snapshot_put_u32(writer, screen.next_implicit_hyperlink_id);
  snapshot_put_u16(writer, snapshot_encode_charset_state(screen.charset));
  snapshot_put_u8(writer, static_cast<uint8_t>(screen.protected_mode));
  snapshot_put_u8(writer, screen.kitty_keyboard.index & 7);
  for (uint8_t flags : screen.kitty_keyboard.stack) snapshot_put_u8(writer, flags & 0x1F);
  snapshot_put_u16(writer, snapshot_encode_prompt_click(screen.prompt_click));
  snapshot_put_u8(writer, screen.saved_cursor ? 1 : 0);
  if (screen.saved_cursor) {
    const SavedCursor& saved = *screen.saved_cursor;
    snapshot_put_u16(writer, saved.x);
    snapshot_put_u16(writer, saved.y);
    snapshot_put_style(writer, saved.style);
    // The bit order differs from cursor_flags: here protection is bit 0 and pending wrap is bit 1.
    snapshot_put_u8(writer, static_cast<uint8_t>((saved.protected_ ? 1 : 0) | (saved.pending_wrap ? 2 : 0) |
                                                 (saved.origin ? 4 : 0)));
    snapshot_put_u16(writer, snapshot_encode_charset_state(saved.charset));
  }
  // A zero byte means no link. Otherwise the link's own kind byte, 1 or 2, takes its place, so no
  // separate presence byte is needed.
  if (cursor.hyperlink == nullptr || cursor.hyperlink_id == 0) {
    snapshot_put_u8(writer, 0);
  } else if (Result<void> put = snapshot_put_hyperlink(writer, *cursor.hyperlink); !put) {
    return put;
  }
  return snapshot_write_record(writer);
}

// Writes from a temporary clone. The result is held until the clone is freed, so a failed write
// does not leak it.
Result<void> put_page(SnapshotRecordWriter& writer, const PageNode& node, const Allocator& allocator) {
  Result<ClonedPage> cloned = clone_page_from_compressed(node, allocator);
  if (!cloned) return fail(cloned.error());
  Result<void> written = snapshot_write_page(cloned->page, writer);
  cloned_page_free(*cloned);
  return written;
}

Result<void> put_empty(SnapshotRecordWriter& writer, SnapshotTag tag) {
  writer.tag = static_cast<uint16_t>(tag);
  return snapshot_write_record(writer);
}

// The page count precedes the pages, so the list is walked once to count and again to write.
// Starting at active_top->prev and following prev gives newest first without repeating a page sent
// with the screen. A screen without earlier pages still gets a record, with count 0.
Result<void> put_history(SnapshotRecordWriter& writer, const ScreenPlan& plan, const Allocator& allocator) {
  uint64_t pages = 0;
  for (const PageNode* node = plan.active_top->prev; node != nullptr; node = node->prev) ++pages;
  if (pages > UINT32_MAX) return fail(Error::PageCountOverflow);
  writer.tag = static_cast<uint16_t>(SnapshotTag::history);
  snapshot_put_u16(writer, plan.key);
  snapshot_put_u32(writer, static_cast<uint32_t>(pages));
  if (Result<void> written = snapshot_write_record(writer); !written) return written;
  for (const PageNode* node = plan.active_top->prev; node != nullptr; node = node->prev) {
    if (Result<void> written = put_page(writer, *node, allocator); !written) return written;
    // Each page's image record comes straight after the page it refers to.
    if (Result<void> written = snapshot_write_kitty_history_page(writer, plan.key, plan.kitty, node); !written) {
      return written;
    }
  }
  return {};
}

Result<void> encode(SnapshotRecordWriter& writer, const Terminal& terminal, std::array<ScreenPlan, 2>& plans,
                    size_t count, const Allocator& allocator) {
  uint8_t header[kSnapshotFileHeaderBytes];
  std::memcpy(header, kSnapshotMagic, 8);
  snapshot_store_u16(header + 8, kSnapshotVersion);
  if (Result<void> written = writer.sink.write(writer.sink.ctx, {header, sizeof header}); !written) return written;

  // Both screens are planned before the terminal record is written. Within a screen,
  // plan_active_area must run first, since the image gathering takes active_top.
  for (size_t i = 0; i < count; ++i) {
    ScreenPlan& plan = plans[i];
    if (Result<void> planned = plan_active_area(plan); !planned) return planned;
    Result<void> gathered = snapshot_gather_kitty_state(allocator, *plan.screen, plan.active_top, plan.kitty);
    if (!gathered) return gathered;
  }

  put_terminal(writer, terminal, static_cast<uint16_t>(count));
  if (Result<void> written = snapshot_write_record(writer); !written) return written;

  for (size_t i = 0; i < count; ++i) {
    ScreenPlan& plan = plans[i];
    if (Result<void> written = put_screen(writer, plan); !written) return written;
    // Active pages go oldest to newest, the opposite of history, and are the same pages that
    // active_pages counted.
    for (const PageNode* node = plan.active_top; node != nullptr; node = node->next) {
      if (Result<void> page = put_page(writer, *node, allocator); !page) return page;
    }
    if (Result<void> written = snapshot_write_kitty_storage(writer, plan.key, plan.kitty); !written) return written;
  }
  if (Result<void> written = put_empty(writer, SnapshotTag::continuation); !written) return written;
  if (Result<void> written = put_empty(writer, SnapshotTag::ready); !written) return written;

  // Index into plans: 0 for the primary screen, 1 for the alternate. The active screen's image
  // segment is sent ahead of all history, the inactive one's after it.
  size_t active = terminal.active_key == ScreenKey::alternate && count == 2 ? 1 : 0;
  Result<void> written = snapshot_write_kitty_first_segment(writer, plans[active].key, plans[active].kitty);
  if (!written) return written;
  for (size_t i = 0; i < count; ++i) {
    if (Result<void> history = put_history(writer, plans[i], allocator); !history) return history;
  }
  if (count == 2) {
    size_t inactive = 1 - active;
    written = snapshot_write_kitty_first_segment(writer, plans[inactive].key, plans[inactive].kitty);
    if (!written) return written;
  }
  // With a single screen active is 0, so the second index is 1 and the count check skips it.
  for (size_t i : {active, 1 - active}) {
    if (i >= count) continue;
    written = snapshot_write_kitty_second_segment_rest(writer, plans[i].key, plans[i].kitty);
    if (!written) return written;
  }
  return put_empty(writer, SnapshotTag::finish);
}

}  // namespace

// The result is kept in a variable so that cleanup runs on failure too. If planning stops early,
// the deinit loop also meets kitty states still in their initial form.
Result<void> snapshot_encode(const Allocator& allocator, SnapshotSink sink, const Terminal& terminal) {
  if (Result<void> checked = check_terminal(terminal); !checked) return checked;
  std::array<ScreenPlan, 2> plans;
  size_t count = 0;
  // The primary plan is always index 0 and keeps the default key 0; encode's choice of the active
  // index depends on this order.
  plans[count++].screen = terminal.screens.primary;
  if ((terminal.screens.present & kScreenAlternateBit) != 0 && terminal.screens.alternate != nullptr) {
    plans[count].screen = terminal.screens.alternate;
    plans[count++].key = 1;
  }
  SnapshotRecordWriter writer;
  writer.allocator = allocator;
  writer.sink = sink;
  Result<void> result = encode(writer, terminal, plans, count, allocator);
  snapshot_writer_free(writer);
  for (size_t i = 0; i < count; ++i) snapshot_kitty_state_deinit(plans[i].kitty);
  return result;
}

}  // namespace plinket::terminal
