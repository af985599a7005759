/*
 * Turns the bytes at the front of the input into at most one event, together with the number of
 * bytes it took. `tui_parse_input` chooses by the first byte: control bytes and text become keys,
 * and ESC leads to `csi`, `osc`, `ss3` or `string_sequence`. A result without an event either
 * skips its bytes or, with zero consumed, asks for more input; no partial state is kept, so the
 * caller must offer the sequence again from its first byte. Key text points into the input or into
 * `parser.text_buf`, which a later key overwrites, so it has to be copied before the next call.
 */
#include "engine/tui/tui_input_parser.h"

#include <time.h>

#include <algorithm>
#include <charconv>

#include "engine/base/log.h"
#include "engine/tui/grapheme_iter.h"
#include "engine/tui/utf8.h"

namespace plinket::tui {
namespace {

constexpr std::string_view kScope = "tarnix_parser";
constexpr char kEsc = '\x1b';
// How long after a query its cursor report is still expected; a later one is read as F3.
constexpr uint64_t kCprExpiryNs = 1'000'000'000;

using Parsed = Result<TuiParseResult>;

// `consumed` must be above zero, because zero is how `incomplete` asks for more bytes.
TuiParseResult dropped(size_t consumed) { return {std::nullopt, consumed}; }
TuiParseResult incomplete() { return {std::nullopt, 0}; }
TuiParseResult event_of(TuiEventKind kind, size_t consumed) { return {TuiEvent{kind, {}}, consumed}; }
TuiParseResult key_event(TuiKey key, size_t consumed, bool release = false) {
  return {TuiEvent{release ? TuiEventKind::key_release : TuiEventKind::key_press, key}, consumed};
}
TuiKey plain_key(char32_t codepoint, uint8_t mods = 0) {
  TuiKey key;
  key.codepoint = codepoint;
  key.mods.bits = mods;
  return key;
}

// Decimal digits only, fitting T; empty fails.
template <typename T>
std::optional<T> number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  T value{};
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // Text left over fails like a value out of range: "12x", or "256" for `uint8_t`. An unsigned T
  // also refuses a minus sign, while `int16_t` takes one, as `mouse_coordinate` needs.
  if (ec != std::errc{} || ptr != end) return std::nullopt;
  return value;
}

// The part of `text` before the n-th `sep` (0-based), or nothing when it has fewer parts.
std::optional<std::string_view> part(std::string_view text, char sep, size_t n) {
  size_t start = 0;
  for (size_t i = 0; i < n; i++) {
    const size_t at = text.find(sep, start);
    if (at == std::string_view::npos) return std::nullopt;
    start = at + 1;
  }
  // Part 1 of "1;5" is "5", and part 1 of "1;" is empty text rather than nothing. Part 0 always
  // exists, so callers dereference it without a test.
  const size_t end = text.find(sep, start);
  return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

size_t count_parts(std::string_view text, char sep) {
  // One more than the separators, so empty text still has one (empty) part.
  size_t parts = 1;
  for (char c : text) parts += c == sep;
  return parts;
}

// Surrogates are left out because they have no UTF-8 form.
bool scalar_value(uint32_t c) { return c < 0x110000 && !(c >= 0xD800 && c <= 0xDFFF); }

// Expects a value that passed `scalar_value` and room for four bytes. U+00E9 gives 0xC0 | 3 = C3
// and 0x80 | 0x29 = A9.
size_t encode_utf8(char32_t c, char* out) {
  if (c < 0x80) {
    out[0] = char(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = char(0xC0 | c >> 6);
    out[1] = char(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = char(0xE0 | c >> 12);
    out[1] = char(0x80 | (c >> 6 & 0x3F));
    out[2] = char(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = char(0xF0 | c >> 18);
  out[1] = char(0x80 | (c >> 12 & 0x3F));
  out[2] = char(0x80 | (c >> 6 & 0x3F));
  out[3] = char(0x80 | (c & 0x3F));
  return 4;
}

// Field 3 of a key sequence: codepoints separated by ":" into text_buf.
std::optional<std::string_view> key_text(TuiParser& parser, std::string_view field) {
  size_t length = 0;
  for (size_t n = 0; n < count_parts(field, ':'); n++) {
    auto c = number<uint32_t>(*part(field, ':', n));
    if (!c || !scalar_value(*c)) return std::nullopt;
    char encoded[4];
    const size_t size = encode_utf8(*c, encoded);
    // Checked before the copy, so `text_buf` is never overrun; a text that is too long fails whole
    // instead of being cut.
    if (length + size > kTuiParserTextSize) return std::nullopt;
    std::copy(encoded, encoded + size, parser.text_buf + length);
    length += size;
  }
  return std::string_view(parser.text_buf, length);
}

// `text` points into the parser's `text_buf`. `has_text_field` tells `kitty_key` whether the
// terminal sent a text or one may be derived.
struct KeyParams {
  uint8_t mods = 0;
  bool release = false;
  std::optional<std::string_view> text;
  bool has_text_field = false;
};

// Fields 2 (modifiers ":" event type) and 3 (text) of a key sequence.
std::optional<KeyParams> key_params(TuiParser& parser, std::string_view params) {
  KeyParams out;
  auto field2 = part(params, ';', 1);
  // Without a second field the key is a plain press with no modifiers.
  if (!field2) return out;
  const std::string_view m = *part(*field2, ':', 0);
  if (!m.empty()) {
    auto value = number<uint8_t>(m);
    if (!value) return std::nullopt;
    // The parameter is the bit set plus one: 5 becomes 4, ctrl. A 0 is taken as no modifiers,
    // since subtracting would wrap to 255.
    out.mods = *value == 0 ? 0 : uint8_t(*value - 1);
  }
  // Only event type 3 is a release; a repeat (2) counts as a press, as does a missing type.
  out.release = part(*field2, ':', 1) == std::optional<std::string_view>("3");
  if (auto field3 = part(params, ';', 2)) {
    out.has_text_field = true;
    out.text = key_text(parser, *field3);
    if (!out.text) return std::nullopt;
  }
  return out;
}

// Parameters that do not parse drop the whole sequence, so no key is reported with wrong
// modifiers.
TuiParseResult named_key(TuiParser& parser, char32_t codepoint, std::string_view params, size_t consumed) {
  auto p = key_params(parser, params);
  if (!p) return dropped(consumed);
  TuiKey key = plain_key(codepoint, p->mods);
  key.text = p->text;
  return key_event(key, consumed, p->release);
}

uint64_t monotonic_ns() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return uint64_t(now.tv_sec) * 1'000'000'000u + uint64_t(now.tv_nsec);
}

// Takes one expected cursor-position report, if one is expected.
bool take_expected_report(Tui* tui) {
  // Without a Tui no report is ever expected, and the caller falls back to F3.
  if (tui == nullptr) return false;
  // Guards the count and the query time, which have to be read and changed together.
  futex_mutex_lock(&tui->cpr_lock);
  bool taken = false;
  if (tui->cpr_queries_pending > 0) {
    if (monotonic_ns() - tui->cpr_query_time < kCprExpiryNs) {
      tui->cpr_queries_pending--;
      taken = true;
    } else {
      // The query is overdue, so all outstanding ones are given up and the reports that follow are
      // read as F3.
      tui->cpr_queries_pending = 0;
    }
  }
  futex_mutex_unlock(&tui->cpr_lock);
  return taken;
}

bool digits_only(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The bytes are ambiguous: "1;2" before R is Shift+F3 as well as a cursor at row 1, column 2. Only
// an expected report becomes a position, moved to zero-based 0, 1. Any other becomes F3 with
// modifiers, which is how the answers to the width probes reach the input loop.
TuiParseResult cursor_report_or_f3(TuiParser& parser, std::string_view params, size_t consumed) {
  if (count_parts(params, ';') == 2) {
    const std::string_view row_text = *part(params, ';', 0);
    const std::string_view col_text = *part(params, ';', 1);
    auto row = digits_only(row_text) ? number<uint16_t>(row_text) : std::nullopt;
    auto col = digits_only(col_text) ? number<uint16_t>(col_text) : std::nullopt;
    // `take_expected_report` stands last because it uses up a pending query, which must not happen
    // for parameters that cannot be a position.
    if (row && col && *row != 0 && *col != 0 && take_expected_report(parser.tui)) {
      return {TuiEvent{TuiEventKind::cursor_position, TuiCursorPosition{uint16_t(*row - 1), uint16_t(*col - 1)}},
              consumed};
    }
  }
  return named_key(parser, tui_key::f1 + 2, params, consumed);
}

TuiParseResult tilde_key(TuiParser& parser, std::string_view params, size_t consumed) {
  // Only the first field selects the key; modifiers may follow, so "3;5" is Delete with ctrl.
  auto n = number<uint16_t>(*part(params, ';', 0));
  if (!n) return dropped(consumed);
  // 200 and 201 bracket pasted text; what lies between them arrives as ordinary keys.
  if (*n == 200) return event_of(TuiEventKind::paste_start, consumed);
  if (*n == 201) return event_of(TuiEventKind::paste_end, consumed);
  struct Tilde {
    uint16_t number;
    char32_t key;
  };
  // The numbers have gaps (9, 10, 16, 22), and Home and End each appear twice because terminals
  // differ in which number they send. A number not listed is dropped.
  static constexpr Tilde kKeys[] = {
      {1, tui_key::home},     {2, tui_key::insert},     {3, tui_key::delete_key},
      {4, tui_key::end},      {5, tui_key::page_up},    {6, tui_key::page_down},
      {7, tui_key::home},     {8, tui_key::end},        {11, tui_key::f1},
      {12, tui_key::f1 + 1},  {13, tui_key::f1 + 2},    {14, tui_key::f1 + 3},
      {15, tui_key::f1 + 4},  {17, tui_key::f1 + 5},    {18, tui_key::f1 + 6},
      {19, tui_key::f1 + 7},  {20, tui_key::f1 + 8},    {21, tui_key::f1 + 9},
      {23, tui_key::f1 + 10}, {24, tui_key::f1 + 11},   {57427, tui_key::keypad_begin},
  };
  for (const Tilde& t : kKeys) {
    if (t.number == *n) return named_key(parser, t.key, params, consumed);
  }
  return dropped(consumed);
}

// The lock keys do not count as modifiers here: shift with caps lock (65) passes, shift with ctrl
// (5) does not.
bool shift_only(uint8_t mods) {
  return (mods & TuiKeyMods::shift) != 0 && (mods & ~(TuiKeyMods::shift | TuiKeyMods::caps_lock | TuiKeyMods::num_lock)) == 0;
}

TuiParseResult kitty_key(TuiParser& parser, std::string_view params, size_t consumed) {
  // A leading "?" marks the answer to the keyboard query, not a key.
  if (!params.empty() && params[0] == '?') return event_of(TuiEventKind::cap_kitty_keyboard, consumed);
  // The first field is the key's code, then optionally its shifted and base-layout codepoints,
  // separated by ":".
  const std::string_view field1 = *part(params, ';', 0);
  auto code = number<uint32_t>(*part(field1, ':', 0));
  if (!code || *code > 0x1FFFFF) return dropped(consumed);
  TuiKey key = plain_key(*code);
  // A missing, empty or invalid alternate is simply left out and does not drop the key: "97::99"
  // has no shifted codepoint but base layout 99.
  auto optional_codepoint = [&](size_t n) -> std::optional<char32_t> {
    auto text = part(field1, ':', n);
    if (!text) return std::nullopt;
    auto value = number<uint32_t>(*text);
    if (!value || !scalar_value(*value)) return std::nullopt;
    return *value;
  };
  key.shifted_codepoint = optional_codepoint(1);
  key.base_layout_codepoint = optional_codepoint(2);
  auto p = key_params(parser, params);
  if (!p) return dropped(consumed);
  key.mods.bits = p->mods;
  key.text = p->text;
  // Derives the text when the terminal sent none and the key is printable ASCII with shift alone:
  // "97;2" gives code 97, shift and the text "A". With ctrl or alt held the key gets no text.
  if (!p->has_text_field && shift_only(p->mods) && *code >= 0x20 && *code <= 0x7E) {
    const char shifted = *code >= 'a' && *code <= 'z' ? char(*code - 'a' + 'A') : char(*code);
    // Free to use here, as `key_params` writes to it only when there is a text field.
    parser.text_buf[0] = shifted;
    key.text = std::string_view(parser.text_buf, 1);
    key.shifted_codepoint = char32_t(uint8_t(shifted));
  }
  return key_event(key, consumed, p->release);
}

// Signed 16-bit with an optional leading sign; empty counts as 1.
std::optional<int16_t> mouse_coordinate(std::string_view text) {
  // 1 is the first cell, which `mouse_event` turns into 0. Negative values are accepted as well.
  if (text.empty()) return int16_t(1);
  if (text[0] == '+') text.remove_prefix(1);
  return number<int16_t>(text);
}

// Bits 4, 8 and 16 of `cb` are shift, alt and ctrl, 32 is movement, 256 is leaving the window, and
// the mask 0xC3 keeps the button. So 52 = 32 + 16 + 4 is a drag of the left button with ctrl and
// shift, and 35 is movement with no button.
TuiParseResult mouse_event(uint16_t cb, int32_t cx, int32_t cy, bool sgr, bool sgr_release, size_t consumed) {
  if (cb & 256) return event_of(TuiEventKind::mouse_leave, consumed);
  TuiMouse mouse;
  mouse.button = TuiMouseButton(cb & 0xC3);
  mouse.mods.bits = uint8_t(((cb & 4) ? TuiKeyMods::shift : 0) | ((cb & 8) ? TuiKeyMods::alt : 0) |
                            ((cb & 16) ? TuiKeyMods::ctrl : 0));
  // Turns one-based into zero-based. The subtraction is done in 32 bits and then clamped, so the
  // lowest 16-bit value does not wrap round to a large positive one.
  mouse.col = int16_t(std::clamp<int32_t>(cx - 1, INT16_MIN, INT16_MAX));
  mouse.row = int16_t(std::clamp<int32_t>(cy - 1, INT16_MIN, INT16_MAX));
  const bool no_button = mouse.button == TuiMouseButton::none;
  // Movement comes first, so a report with this bit is never a press or a release.
  if (cb & 32) {
    mouse.type = no_button ? TuiMouseType::motion : TuiMouseType::drag;
  } else if (sgr) {
    mouse.type = sgr_release ? TuiMouseType::release : TuiMouseType::press;
  } else {
    // Reports in the older form have no release flag: button code 3 stands for a release and does
    // not say which button it was.
    mouse.type = no_button ? TuiMouseType::release : TuiMouseType::press;
  }
  return {TuiEvent{TuiEventKind::mouse, mouse}, consumed};
}

TuiParseResult sgr_mouse(std::string_view params, bool release, size_t consumed) {
  if (params.empty() || params[0] != '<') return dropped(consumed);
  params.remove_prefix(1);
  // Guarantees that the three parts taken below exist.
  if (count_parts(params, ';') < 3) return dropped(consumed);
  auto cb = number<uint16_t>(*part(params, ';', 0));
  auto cx = mouse_coordinate(*part(params, ';', 1));
  auto cy = mouse_coordinate(*part(params, ';', 2));
  if (!cb || !cx || !cy) return dropped(consumed);
  return mouse_event(*cb, *cx, *cy, true, release, consumed);
}

TuiParseResult size_report(std::string_view params, size_t consumed) {
  if (part(params, ';', 0) != std::optional<std::string_view>("48")) return dropped(consumed);
  auto rows = part(params, ';', 1);
  auto cols = part(params, ';', 2);
  auto r = rows ? number<uint16_t>(*rows) : std::nullopt;
  auto c = cols ? number<uint16_t>(*cols) : std::nullopt;
  // Pixel sizes are optional: missing or empty counts as 0, but text that is no number drops the
  // report. Rows and columns are required.
  auto pixels = [&](size_t n) -> std::optional<uint16_t> {
    auto text = part(params, ';', n);
    if (!text || text->empty()) return uint16_t(0);
    return number<uint16_t>(*text);
  };
  auto height = pixels(3);
  auto width = pixels(4);
  if (!r || !c || !height || !width) return dropped(consumed);
  // The report lists height before width, while `TuiWinsize` takes the width first.
  return {TuiEvent{TuiEventKind::window_size, TuiWinsize{*r, *c, *width, *height}}, consumed};
}

TuiParseResult mode_report(std::string_view params, size_t consumed) {
  const size_t semicolon = params.find(';');
  if (params.size() < 3 || semicolon == std::string_view::npos || semicolon < 1) return dropped(consumed);
  // Skips the "?" in front and, for the setting, the "$" at the end: "?2031;1$" gives mode 2031
  // and setting 1. With nothing after the semicolon the length wraps to the largest value, which
  // makes `substr` return empty text, and `number` refuses that.
  auto mode = number<uint16_t>(params.substr(1, semicolon - 1));
  auto setting = number<uint8_t>(params.substr(semicolon + 1, params.size() - semicolon - 2));
  // 0 means the terminal does not know the mode and 4 that it is permanently off, so neither
  // counts as support.
  if (!mode || !setting || *setting == 0 || *setting == 4) return dropped(consumed);
  switch (*mode) {
    case 1016:
      return event_of(TuiEventKind::cap_pixel_mouse, consumed);
    case 2027:
      // 1 is on and 3 permanently on; 2 means the mode exists but is off.
      return event_of(
          *setting == 1 || *setting == 3 ? TuiEventKind::cap_unicode_on : TuiEventKind::cap_unicode,
          consumed);
    case 2031:
      return event_of(TuiEventKind::cap_color_scheme_updates, consumed);
    default:
      return dropped(consumed);
  }
}

TuiParseResult color_scheme_report(std::string_view params, size_t consumed) {
  if (params.empty() || params[0] != '?') return dropped(consumed);
  const size_t semicolon = params.find(';');
  // Expects "?997;" and then 1 for dark or 2 for light. The last test makes sure there is a
  // character to read after the semicolon.
  if (semicolon == std::string_view::npos || number<uint16_t>(params.substr(1, semicolon - 1)) != 997 ||
      semicolon + 1 >= params.size()) {
    return dropped(consumed);
  }
  const char which = params[semicolon + 1];
  if (which == '1') return {TuiEvent{TuiEventKind::color_scheme, TuiColorScheme::dark}, consumed};
  if (which == '2') return {TuiEvent{TuiEventKind::color_scheme, TuiColorScheme::light}, consumed};
  return dropped(consumed);
}

// Shared by `csi` and `ss3`. 0 means the letter names no key, which lets `csi` go on to its other
// final bytes.
char32_t letter_key(char final) {
  switch (final) {
    case 'A':
      return tui_key::up;
    case 'B':
      return tui_key::down;
    case 'C':
      return tui_key::right;
    case 'D':
      return tui_key::left;
    case 'E':
      return tui_key::keypad_begin;
    case 'F':
      return tui_key::end;
    case 'H':
      return tui_key::home;
    case 'P':
      return tui_key::f1;
    case 'Q':
      return tui_key::f1 + 1;
    case 'R':
      return tui_key::f1 + 2;
    case 'S':
      return tui_key::f1 + 3;
    default:
      return 0;
  }
}

TuiParseResult csi(TuiParser& parser, std::string_view bytes) {
  // Starts after ESC and "[" and stops at the first byte above 0x3F, the final one. For ESC [1;5A
  // that is index 5, with "1;5" as parameters and 6 bytes consumed.
  size_t final_at = 2;
  while (final_at < bytes.size() && uint8_t(bytes[final_at]) <= 0x3F) final_at++;
  if (final_at >= bytes.size()) return incomplete();
  const char final = bytes[final_at];
  const std::string_view params = bytes.substr(2, final_at - 2);
  const size_t consumed = final_at + 1;
  // Has to come before `letter_key`, which also knows R and would turn each cursor report into F3.
  if (final == 'R') return cursor_report_or_f3(parser, params, consumed);
  if (char32_t key = letter_key(final)) return named_key(parser, key, params, consumed);
  switch (final) {
    case '~':
      return tilde_key(parser, params, consumed);
    case 'u':
      return kitty_key(parser, params, consumed);
    case 'M':
    case 'm':
      if (final == 'M' && params.empty()) {
        // An X10 report whose coordinate bytes have not all arrived waits for them.
        if (bytes.size() < 6) return incomplete();
        // The three bytes after M each carry their value plus 32, so a space is button code 0 and
        // "!" is coordinate 1. They lie beyond the final byte, hence 6 consumed instead of
        // `consumed`.
        return mouse_event(uint8_t(bytes[3] - 32), uint8_t(bytes[4] - 32), uint8_t(bytes[5] - 32), false, false, 6);
      }
      return sgr_mouse(params, final == 'm', consumed);
    case 'I':
      return event_of(TuiEventKind::focus_in, consumed);
    case 'O':
      return event_of(TuiEventKind::focus_out, consumed);
    case 'Z':
      // Terminals send this for Shift+Tab.
      return key_event(plain_key(tui_key::tab, TuiKeyMods::shift), consumed);
    case 'c':
      // The input loop takes this answer as the end of the capability queries.
      if (!params.empty() && params[0] == '?') return event_of(TuiEventKind::device_attributes, consumed);
      return dropped(consumed);
    case 'n':
      return color_scheme_report(params, consumed);
    case 'q':
      // The answer has a space right before the q and at least one digit; without a number it
      // shows no support.
      if (!params.empty() && params.back() == ' ' &&
          params.find_first_of("0123456789") != std::string_view::npos) {
        return event_of(TuiEventKind::cap_multi_cursor, consumed);
      }
      return dropped(consumed);
    case 't':
      return size_report(params, consumed);
    case 'y':
      return mode_report(params, consumed);
    default:
      return dropped(consumed);
  }
}

TuiParseResult ss3(std::string_view bytes) {
  // Exists because `tui_parse_input` returns early when only two bytes are there.
  const char x = bytes[2];
  // This ESC begins another sequence, so only the two bytes before it are skipped and it is parsed
  // next.
  if (x == kEsc) return dropped(2);
  static constexpr std::string_view kLetters = "ABCDEFHPQRS";
  if (kLetters.find(x) != std::string_view::npos) return key_event(plain_key(letter_key(x)), 3);
  log_warn(kScope, "unhandled ss3: {:x}", unsigned(uint8_t(x)));
  return dropped(3);
}

// Standard base64 with padding; false on a bad character or length.
bool base64_decode(std::string_view in, char* out, size_t* length) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  // Works in groups of four characters to three bytes, so `out` needs `in.size() / 4 * 3` bytes.
  // `length` is set only on success.
  if (in.size() % 4 != 0) return false;
  size_t o = 0;
  for (size_t i = 0; i < in.size(); i += 4) {
    const bool last = i + 4 == in.size();
    // Padding is allowed only at the end of the last group; an "=" elsewhere has no value and
    // fails. One "=" leaves two bytes and two leave one.
    const int pad = last ? (in[i + 3] == '=') + (in[i + 2] == '=' && in[i + 3] == '=') : 0;
    uint32_t v = 0;
    for (int k = 0; k < 4; k++) {
      const int d = k >= 4 - pad ? 0 : value(in[i + k]);
      if (d < 0) return false;
      v = v << 6 | uint32_t(d);
    }
    out[o++] = char(v >> 16);
    if (pad < 2) out[o++] = char(v >> 8 & 0xFF);
    if (pad < 1) out[o++] = char(v & 0xFF);
  }
  *length = o;
  return true;
}

Parsed clipboard_reply(std::string_view body, const Allocator* allocator, size_t consumed) {
  // The body starts with the selector and a semicolon, three characters, so the "c;" of the
  // clipboard is at index 3 and the text at 5.
  if (allocator == nullptr || body.size() < 5 || body.substr(3, 2) != "c;") return dropped(consumed);
  const std::string_view encoded = body.substr(5);
  if (encoded.size() % 4 != 0) return dropped(consumed);
  const size_t capacity = encoded.size() / 4 * 3;
  // An empty clipboard allocates nothing and gives a paste with a null pointer and size 0.
  char* text = capacity == 0 ? nullptr : static_cast<char*>(allocator->alloc(capacity, 1));
  if (capacity > 0 && text == nullptr) return fail(Error::OutOfMemory);
  size_t length = 0;
  if (!base64_decode(encoded, text, &length)) {
    // Reached only with a real block, since decoding empty text cannot fail.
    allocator->free(text, capacity, 1);
    return dropped(consumed);
  }
  // The receiver frees what it was given: keep the block's size exact.
  if (length < capacity && !allocator->resize(text, capacity, 1, length)) {
    char* exact = length == 0 ? nullptr : static_cast<char*>(allocator->alloc(length, 1));
    if (length > 0 && exact == nullptr) {
      allocator->free(text, capacity, 1);
      return fail(Error::OutOfMemory);
    }
    std::copy(text, text + length, exact);
    allocator->free(text, capacity, 1);
    text = exact;
  }
  return TuiParseResult{TuiEvent{TuiEventKind::paste, TuiPaste{text, length}}, consumed};
}

Parsed osc(std::string_view bytes, const Allocator* paste_allocator) {
  const size_t end = bytes.find_first_of("\x07\x1b", 2);
  // The end is BEL or ESC with a backslash. An ESC as the last byte cannot be judged yet, so it
  // waits for one more.
  if (end == std::string_view::npos || (bytes[end] == kEsc && end + 1 >= bytes.size())) return incomplete();
  // Another byte after the ESC means the sequence was broken off; skipping only up to the ESC
  // leaves it to start the next one.
  if (bytes[end] == kEsc && bytes[end + 1] != '\\') return dropped(end);
  const size_t consumed = end + (bytes[end] == kEsc ? 2 : 1);
  const std::string_view body = bytes.substr(2, end - 2);
  const size_t semicolon = body.find(';');
  if (semicolon == std::string_view::npos) return dropped(consumed);
  auto selector = number<uint16_t>(body.substr(0, semicolon));
  if (!selector) return dropped(consumed);
  const std::string_view rest = body.substr(semicolon + 1);
  auto color = [&](TuiColorReport::Kind kind, uint8_t index, std::string_view spec) -> TuiParseResult {
    auto rgb = tui_parse_color_spec(spec);
    // A bad colour drops just this report. Returned as an error it would make the reader discard
    // the rest of its buffer.
    if (!rgb) return dropped(consumed);
    return {TuiEvent{TuiEventKind::color_report, TuiColorReport{kind, index, rgb->r, rgb->g, rgb->b}}, consumed};
  };
  switch (*selector) {
    case 10:
      return color(TuiColorReport::Kind::foreground, 0, rest);
    case 11:
      return color(TuiColorReport::Kind::background, 0, rest);
    case 12:
      return color(TuiColorReport::Kind::cursor, 0, rest);
    case 4: {
      // The palette form has an index before the colour, as in "4;index;colour".
      const size_t second = rest.find(';');
      if (second == std::string_view::npos) return dropped(consumed);
      auto index = number<uint8_t>(rest.substr(0, second));
      if (!index) return dropped(consumed);
      return color(TuiColorReport::Kind::palette, *index, rest.substr(second + 1));
    }
    case 52:
      return clipboard_reply(body, paste_allocator, consumed);
    case 7501:
      if (!rest.empty() && rest[0] == '?') return event_of(TuiEventKind::cap_program_status, consumed);
      return dropped(consumed);
    default:
      return dropped(consumed);
  }
}

TuiParseResult string_sequence(std::string_view bytes) {
  const size_t esc = bytes.find(kEsc, 2);
  if (esc == std::string_view::npos || esc + 1 >= bytes.size()) return incomplete();
  const size_t consumed = esc + 2;
  // Any answer to the graphics query shows that the terminal speaks the protocol, so its contents
  // are not looked at.
  if (bytes[1] == '_' && bytes[2] == 'G') return event_of(TuiEventKind::cap_kitty_graphics, consumed);
  return dropped(consumed);
}

Parsed text(std::string_view bytes) {
  // A character cut by the end of a read waits for its other bytes.
  if (bytes.size() < 4 && utf8_is_unfinished(bytes)) return incomplete();
  Utf8Position position{0, bytes};
  auto first = utf8_next_codepoint(position);
  if (!first) return fail(Error::InvalidUtf8);
  GraphemeIterator it = grapheme_iter_init({0, bytes});
  size_t codepoints = 0;
  // Walks to the end of the first grapheme cluster. An "e" followed by the combining accent U+0301
  // counts two codepoints, so the key is `multi_codepoint` and its text holds all three bytes; a
  // lone "e" is reported as itself.
  while (auto step = grapheme_iter_next(it)) {
    codepoints++;
    if (step->boundary) break;
  }
  TuiKey key = plain_key(codepoints == 1 ? *first : tui_key::multi_codepoint);
  key.text = bytes.substr(0, it.start);
  return key_event(key, it.start);
}

}  // namespace

Result<TuiRgb> tui_parse_color_spec(std::string_view spec) {
  // Accepts one form only, "rgb:hhhh/hhhh/hhhh": 4 + 4 + 1 + 4 + 1 + 4 = 18 characters, with
  // slashes at 8 and 13.
  if (spec.size() != 18 || spec.substr(0, 4) != "rgb:" || spec[8] != '/' || spec[13] != '/') {
    return fail(Error::InvalidColorSpec);
  }
  uint8_t channels[3];
  for (int i = 0; i < 3; i++) {
    const std::string_view component = spec.substr(4 + size_t(i) * 5, 4);
    uint16_t value = 0;
    auto [ptr, ec] = std::from_chars(component.data(), component.data() + 4, value, 16);
    if (ec != std::errc{} || ptr != component.data() + 4) return fail(Error::InvalidColorSpec);
    // Keeps the high byte of 16 bits: "ffff" becomes 255 and "8000" becomes 128.
    channels[i] = uint8_t(value >> 8);
  }
  return TuiRgb{channels[0], channels[1], channels[2]};
}

Result<TuiParseResult> tui_parse_input(TuiParser& parser, std::string_view bytes, const Allocator* paste_allocator) {
  // `bytes` must not be empty.
  const auto first = uint8_t(bytes[0]);
  if (first == 0x1B) {
    // A caller that knows more input is waiting must hold a lone ESC back, because here it is
    // always the Escape key.
    if (bytes.size() == 1) return key_event(plain_key(tui_key::escape), 1);
    const char second = bytes[1];
    const bool introducer = std::string_view("[]OPX^_").find(second) != std::string_view::npos;
    // Terminals send Alt with a key as ESC and then the key, so ESC x is Alt+x.
    if (!introducer) return key_event(plain_key(char32_t(uint8_t(second)), TuiKeyMods::alt), 2);
    // ESC with an introducer is taken as the start of a sequence and waits for a third byte; it is
    // not reported as Alt+[.
    if (bytes.size() == 2) return incomplete();
    switch (second) {
      case '[':
        return csi(parser, bytes);
      case ']':
        return osc(bytes, paste_allocator);
      case 'O':
        return ss3(bytes);
      default:
        return string_sequence(bytes);
    }
  }
  if (first == 0x00) return key_event(plain_key('@', TuiKeyMods::ctrl), 1);
  if (first == 0x08 || first == 0x7F) return key_event(plain_key(tui_key::backspace), 1);
  if (first == 0x09) return key_event(plain_key(tui_key::tab), 1);
  if (first == 0x0D) return key_event(plain_key(tui_key::enter), 1);
  // Adding 0x60 gives the letter: 0x03 becomes 0x63, "c", with ctrl.
  if (first <= 0x1A) return key_event(plain_key(char32_t(first + 0x60), TuiKeyMods::ctrl), 1);
  return text(bytes);
}

}  // namespace plinket::tui
