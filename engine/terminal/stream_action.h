// The typed actions a stream hands to its handler, one per decoded piece of
// program output. A tag enumeration (7 bits, 109 values) with a union
// payload; slices in a payload are borrowed for the handler call only.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

#include "engine/terminal/screen/charset.h"
#include "engine/terminal/screen/modes.h"
#include "engine/terminal/osc/mouse_shape.h"
#include "engine/terminal/osc/osc_command.h"
#include "engine/terminal/parser.h"
#include "engine/terminal/status_display.h"

namespace plinket::terminal {

#define PLINKET_STREAM_ACTIONS(X)                                                       \
  X(print) X(print_slice) X(print_repeat) X(bell) X(backspace) X(horizontal_tab)        \
  X(horizontal_tab_back) X(linefeed) X(carriage_return) X(enquiry) X(invoke_charset)    \
  X(cursor_up) X(cursor_down) X(cursor_left) X(cursor_right) X(cursor_col)              \
  X(cursor_row) X(cursor_col_relative) X(cursor_row_relative) X(cursor_pos)             \
  X(cursor_style) X(erase_display_below) X(erase_display_above)                         \
  X(erase_display_complete) X(erase_display_scrollback)                                 \
  X(erase_display_scroll_complete) X(erase_line_right) X(erase_line_left)               \
  X(erase_line_complete) X(erase_line_right_unless_pending_wrap) X(delete_chars)        \
  X(erase_chars) X(insert_lines) X(insert_blanks) X(delete_lines) X(scroll_up)          \
  X(scroll_down) X(tab_clear_current) X(tab_clear_all) X(tab_set) X(tab_reset)          \
  X(index) X(next_line) X(reverse_index) X(full_reset) X(set_mode) X(reset_mode)        \
  X(save_mode) X(restore_mode) X(request_mode) X(request_mode_unknown)                  \
  X(top_and_bottom_margin) X(left_and_right_margin)                                     \
  X(left_and_right_margin_ambiguous) X(save_cursor) X(restore_cursor)                   \
  X(modify_key_format) X(mouse_shift_capture) X(protected_mode_off)                     \
  X(protected_mode_iso) X(protected_mode_dec) X(size_report) X(title_push)              \
  X(title_pop) X(xtversion) X(device_attributes) X(device_status)                       \
  X(kitty_keyboard_query) X(kitty_keyboard_push) X(kitty_keyboard_pop)                  \
  X(kitty_keyboard_set) X(kitty_keyboard_set_or) X(kitty_keyboard_set_not)              \
  X(dcs_hook) X(dcs_put) X(dcs_unhook) X(apc_start) X(apc_end) X(apc_put)               \
  X(apc_put_slice) X(end_hyperlink) X(active_status_display) X(decaln)                  \
  X(window_title) X(report_pwd) X(show_desktop_notification) X(progress_report)         \
  X(start_hyperlink) X(clipboard_contents) X(mouse_shape) X(configure_charset)          \
  X(set_attributes) X(kitty_color_report) X(color_operation) X(semantic_prompt)         \
  X(kitty_clipboard) X(kitty_dnd) X(resize_window) X(osc_unknown)                       \
  X(mouse_shape_reset) X(request_xt_checksum) X(xt_checksum_extension)                  \
  X(program_status) X(soft_reset) X(back_index) X(forward_index) X(insert_columns)      \
  X(delete_columns) X(hierarchical_context)

enum class StreamActionTag : uint8_t {
#define PLINKET_STREAM_ACTION_ENUM(name) name,
  PLINKET_STREAM_ACTIONS(PLINKET_STREAM_ACTION_ENUM)
#undef PLINKET_STREAM_ACTION_ENUM
};

inline constexpr size_t kStreamActionTagCount = 0
#define PLINKET_STREAM_ACTION_COUNT(name) +1
    PLINKET_STREAM_ACTIONS(PLINKET_STREAM_ACTION_COUNT)
#undef PLINKET_STREAM_ACTION_COUNT
    ;
static_assert(kStreamActionTagCount == 109);
static_assert(kStreamActionTagCount <= 128, "the tag is 7 bits");

std::string_view stream_action_tag_name(StreamActionTag tag);

// A run of printable characters: the bytes themselves when the whole run is
// below 0x80 (`ascii`), else 32-bit codepoints.
struct PrintSlice {
  bool ascii = true;
  std::span<const uint8_t> bytes;
  std::span<const uint32_t> codepoints;

  size_t size() const { return ascii ? bytes.size() : codepoints.size(); }
  uint32_t operator[](size_t i) const { return ascii ? bytes[i] : codepoints[i]; }
};

struct InvokeCharset {
  CharsetBank bank = CharsetBank::gl;
  CharsetSlot slot = CharsetSlot::g0;
  bool single = false;  // a single shift, not a locking one
};

struct CursorPos {
  uint16_t row = 1;  // 1-based
  uint16_t col = 1;
};

struct Margins {
  uint16_t first = 0;
  uint16_t second = 0;
};

struct ConfigureCharset {
  CharsetSlot slot = CharsetSlot::g0;
  Charset charset = Charset::utf8;
};

// The SGR parameters as collected, borrowed from the parser's record.
struct AttributeParams {
  std::span<const uint16_t> params;
  uint32_t params_sep = 0;  // bit i: parameter i was followed by ':'
};

enum class DeviceAttributesRequest : uint8_t { primary, secondary, tertiary };

// CSI 5 n, CSI 6 n, CSI ? 6 n, CSI ? 996 n or CSI ? 998 n.
struct DeviceStatusRequest {
  uint16_t number = 0;
  bool question = false;  // the '?' form
};

// The reports of CSI Ps t, valued as the parameter that asks for them.
enum class SizeReportKind : uint8_t {
  text_area_pixels = 14,
  cell_pixels = 16,
  text_area_chars = 18,
  screen_chars = 19,
  title = 21,
};

// 0 where the sequence gave no value.
struct WindowSize {
  uint16_t rows = 0;
  uint16_t columns = 0;
};

// DECRQCRA without its page; 1-based, 0 where absent.
struct ChecksumRequest {
  uint16_t id = 0;
  uint16_t top = 0;
  uint16_t left = 0;
  uint16_t bottom = 0;
  uint16_t right = 0;
};

// Tagged union: `tag` says which member is live. Members are added by the
// decoders that make their actions; actions without a payload have none.
struct StreamAction {
  StreamAction() : print(0) {}
  explicit StreamAction(StreamActionTag kind) : tag(kind), print(0) {}

  StreamActionTag tag = StreamActionTag::bell;
  union {
    uint32_t print;  // the codepoint, 21 bits
    PrintSlice print_slice;
    // Counts, and 1-based positions for cursor_col and cursor_row.
    uint16_t count;
    bool protected_only;  // the erase_* actions
    InvokeCharset invoke_charset;
    CursorPos cursor_pos;
    Margins margins;  // top_and_bottom_margin, left_and_right_margin
    bool mouse_shift_capture;
    ConfigureCharset configure_charset;
    Mode mode;  // set_mode, reset_mode, save_mode, restore_mode, request_mode
    ModeReportRequest request_mode_unknown;
    AttributeParams set_attributes;
    bool modify_key_format;  // true: xterm's modifyOtherKeys level 2
    uint8_t cursor_style;    // DECSCUSR, 0-6
    DeviceAttributesRequest device_attributes;
    DeviceStatusRequest device_status;
    SizeReportKind size_report;
    WindowSize resize_window;
    uint8_t kitty_flags;  // the kitty_keyboard_* actions but pop (a count), 5 bits
    uint8_t xt_checksum_extension;  // 5 bits
    ChecksumRequest request_xt_checksum;
    StatusDisplay active_status_display;
    ParserDcs dcs_hook;
    uint8_t dcs_put;
    uint8_t apc_put;
    bool apc_end;  // the string ended with ESC or 0x9C
    std::span<const uint8_t> apc_put_slice;
    // An OSC action carries its command's payload; the slices stay the OSC parser's.
    std::string_view window_title;
    std::string_view report_pwd;
    OscDesktopNotification show_desktop_notification;
    ProgressReport progress_report;
    OscHyperlinkStart start_hyperlink;
    OscClipboardContents clipboard_contents;
    MouseShape mouse_shape;
    OscSemanticPrompt semantic_prompt;
    // Pointers to the command's records, which would widen the union.
    const OscColorOperation* color_operation;
    const OscKittyProtocol* kitty_clipboard;
    const OscKittyProtocol* kitty_dnd;
    OscUnknown osc_unknown;
    const OscKittyColor* kitty_color_report;
    const HierarchicalContext* hierarchical_context;
    OscProgramStatus program_status;
  };
};

static_assert(std::is_trivially_copyable_v<StreamAction>);
static_assert(sizeof(StreamAction) <= 64, "one cache line");

}  // namespace plinket::terminal
