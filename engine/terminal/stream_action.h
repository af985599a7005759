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

// clang-format off
#define PLINKET_STREAM_ACTIONS(X)                                                             \
  X(print)                                /* a printed codepoint */                           \
  X(print_slice)                          /* a run of printed codepoints */                   \
  X(print_repeat)                         /* REP, CSI Ps b */                                 \
  X(bell)                                 /* BEL */                                           \
  X(backspace)                            /* BS */                                            \
  X(horizontal_tab)                       /* HT, CHT CSI Ps I */                              \
  X(horizontal_tab_back)                  /* CBT, CSI Ps Z */                                 \
  X(linefeed)                             /* LF, VT, FF */                                    \
  X(carriage_return)                      /* CR */                                            \
  X(enquiry)                              /* ENQ */                                           \
  X(invoke_charset)                       /* SI, SO, LS2, LS3, LS1R-LS3R, SS2, SS3 */         \
  X(cursor_up)                            /* CUU, CSI Ps A */                                 \
  X(cursor_down)                          /* CUD, CSI Ps B */                                 \
  X(cursor_left)                          /* CUB, CSI Ps D */                                 \
  X(cursor_right)                         /* CUF, CSI Ps C */                                 \
  X(cursor_col)                           /* CHA CSI Ps G, HPA CSI Ps ` */                    \
  X(cursor_row)                           /* VPA, CSI Ps d */                                 \
  X(cursor_col_relative)                  /* HPR, CSI Ps a */                                 \
  X(cursor_row_relative)                  /* VPR, CSI Ps e */                                 \
  X(cursor_pos)                           /* CUP CSI Ps ; Ps H, HVP CSI Ps ; Ps f */          \
  X(cursor_style)                         /* DECSCUSR, CSI Ps SP q */                         \
  X(erase_display_below)                  /* ED 0, CSI J */                                   \
  X(erase_display_above)                  /* ED 1, CSI 1 J */                                 \
  X(erase_display_complete)               /* ED 2, CSI 2 J */                                 \
  X(erase_display_scrollback)             /* ED 3, CSI 3 J */                                 \
  X(erase_display_scroll_complete)        /* ED 22, CSI 22 J */                               \
  X(erase_line_right)                     /* EL 0, CSI K */                                   \
  X(erase_line_left)                      /* EL 1, CSI 1 K */                                 \
  X(erase_line_complete)                  /* EL 2, CSI 2 K */                                 \
  X(erase_line_right_unless_pending_wrap) /* EL 0 unless a wrap is pending */                 \
  X(delete_chars)                         /* DCH, CSI Ps P */                                 \
  X(erase_chars)                          /* ECH, CSI Ps X */                                 \
  X(insert_lines)                         /* IL, CSI Ps L */                                  \
  X(insert_blanks)                        /* ICH, CSI Ps @ */                                 \
  X(delete_lines)                         /* DL, CSI Ps M */                                  \
  X(scroll_up)                            /* SU, CSI Ps S */                                  \
  X(scroll_down)                          /* SD, CSI Ps T */                                  \
  X(tab_clear_current)                    /* TBC CSI g, CTC CSI 2 W */                        \
  X(tab_clear_all)                        /* TBC CSI 3 g, CTC CSI 5 W */                      \
  X(tab_set)                              /* HTS ESC H, CTC CSI W */                          \
  X(tab_reset)                            /* DECST8C, CSI ? 5 W */                            \
  X(index)                                /* IND, ESC D */                                    \
  X(next_line)                            /* NEL, ESC E */                                    \
  X(reverse_index)                        /* RI, ESC M */                                     \
  X(full_reset)                           /* RIS, ESC c */                                    \
  X(set_mode)                             /* SM CSI Pm h, DECSET CSI ? Pm h */                \
  X(reset_mode)                           /* RM CSI Pm l, DECRST CSI ? Pm l */                \
  X(save_mode)                            /* XTSAVE, CSI ? Pm s */                            \
  X(restore_mode)                         /* XTRESTORE, CSI ? Pm r */                         \
  X(request_mode)                         /* DECRQM, CSI Ps $ p, CSI ? Ps $ p */              \
  X(request_mode_unknown)                 /* DECRQM of a mode the terminal lacks */           \
  X(top_and_bottom_margin)                /* DECSTBM, CSI Ps ; Ps r */                        \
  X(left_and_right_margin)                /* DECSLRM, CSI Ps ; Ps s */                        \
  X(left_and_right_margin_ambiguous)      /* CSI s: DECSLRM or SCOSC */                       \
  X(save_cursor)                          /* DECSC, ESC 7 */                                  \
  X(restore_cursor)                       /* DECRC, ESC 8 */                                  \
  X(modify_key_format)                    /* XTMODKEYS, CSI > Ps ; Ps m */                    \
  X(mouse_shift_capture)                  /* XTSHIFTESCAPE, CSI > Ps s */                     \
  X(protected_mode_off)                   /* DECSCA 0 CSI " q, EPA ESC W */                   \
  X(protected_mode_iso)                   /* SPA, ESC V */                                    \
  X(protected_mode_dec)                   /* DECSCA 1, CSI 1 " q */                           \
  X(size_report)                          /* XTWINOPS 14, 16, 18, 19, 21 */                   \
  X(title_push)                           /* XTWINOPS 22, CSI 22 t */                         \
  X(title_pop)                            /* XTWINOPS 23, CSI 23 t */                         \
  X(xtversion)                            /* XTVERSION, CSI > q */                            \
  X(device_attributes)                    /* DA CSI c, CSI > c, CSI = c; DECID ESC Z */       \
  X(device_status)                        /* DSR, CSI Ps n, CSI ? Ps n */                     \
  X(kitty_keyboard_query)                 /* CSI ? u */                                       \
  X(kitty_keyboard_push)                  /* CSI > Ps u */                                    \
  X(kitty_keyboard_pop)                   /* CSI < Ps u */                                    \
  X(kitty_keyboard_set)                   /* CSI = Ps ; 1 u */                                \
  X(kitty_keyboard_set_or)                /* CSI = Ps ; 2 u */                                \
  X(kitty_keyboard_set_not)               /* CSI = Ps ; 3 u */                                \
  X(dcs_hook)                             /* DCS introducer */                                \
  X(dcs_put)                              /* DCS body byte */                                 \
  X(dcs_unhook)                           /* DCS end */                                       \
  X(apc_start)                            /* APC introducer */                                \
  X(apc_end)                              /* APC end */                                       \
  X(apc_put)                              /* APC body byte */                                 \
  X(apc_put_slice)                        /* APC body bytes */                                \
  X(end_hyperlink)                        /* OSC 8 with an empty URI */                       \
  X(active_status_display)                /* DECSASD, CSI Ps $ } */                           \
  X(decaln)                               /* DECALN, ESC # 8 */                               \
  X(window_title)                         /* OSC 0, OSC 2 */                                  \
  X(report_pwd)                           /* OSC 7, OSC 1337 CurrentDir */                    \
  X(show_desktop_notification)            /* OSC 9, OSC 777 notify */                         \
  X(progress_report)                      /* OSC 9 ; 4 */                                     \
  X(start_hyperlink)                      /* OSC 8 */                                         \
  X(clipboard_contents)                   /* OSC 52 */                                        \
  X(mouse_shape)                          /* OSC 22 */                                        \
  X(configure_charset)                    /* SCS, ESC ( ) * + - . / Pc */                     \
  X(set_attributes)                       /* SGR, CSI Pm m */                                 \
  X(kitty_color_report)                   /* OSC 21 */                                        \
  X(color_operation)                      /* OSC 4, 5, 10-19, 104, 105, 110-119 */            \
  X(semantic_prompt)                      /* OSC 133 */                                       \
  X(kitty_clipboard)                      /* OSC 5522 */                                      \
  X(kitty_dnd)                            /* OSC 72 */                                        \
  X(resize_window)                        /* XTWINOPS 8, CSI 8 ; Ps ; Ps t */                 \
  X(osc_unknown)                          /* an OSC no parser claims */                       \
  X(mouse_shape_reset)                    /* OSC 22 with no name */                           \
  X(request_xt_checksum)                  /* DECRQCRA, CSI Pi ; Pg ; Pt ; Pl ; Pb ; Pr * y */ \
  X(xt_checksum_extension)                /* XTCHECKSUM, CSI Ps # y */                        \
  X(program_status)                       /* OSC 7501 */                                      \
  X(soft_reset)                           /* DECSTR, CSI ! p */                               \
  X(back_index)                           /* DECBI, ESC 6 */                                  \
  X(forward_index)                        /* DECFI, ESC 9 */                                  \
  X(insert_columns)                       /* DECIC, CSI Ps ' } */                             \
  X(delete_columns)                       /* DECDC, CSI Ps ' ~ */                             \
  X(hierarchical_context)                 /* OSC 3008 */                                      \
  X(kitty_desktop_notification)           /* OSC 99 */
// clang-format on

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
static_assert(kStreamActionTagCount == 110);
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
    bool dcs_unhook;  // the string ended with ESC, not cancelled by CAN or SUB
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
    const KittyDesktopNotification* kitty_desktop_notification;
    OscProgramStatus program_status;
  };
};

static_assert(std::is_trivially_copyable_v<StreamAction>);
static_assert(sizeof(StreamAction) <= 64, "one cache line");

}  // namespace plinket::terminal
