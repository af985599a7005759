// The input parser: decodes one TuiEvent from the front of the bytes read
// from the terminal and says how many bytes that took. It never waits for
// more input: a sequence that is not complete yet comes back as consumed 0,
// and the reader keeps those bytes for the next call. Recognised sequences
// that carry nothing of use are consumed without an event ("dropped"), so
// garbage never reaches the application as keys.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/tui/tui.h"
#include "engine/tui/tui_event.h"

namespace plinket::tui {

inline constexpr size_t kTuiParserTextSize = 128;

// `tui` is used only for the cursor-position bookkeeping. Key text that
// points into `text_buf` is valid until the next call.
struct TuiParser {
  Tui* tui = nullptr;
  char text_buf[kTuiParserTextSize] = {};
};

// consumed 0 without an event: incomplete. An event always consumes bytes.
struct TuiParseResult {
  std::optional<TuiEvent> event;
  size_t consumed = 0;
};

// `bytes` is never empty. Without `paste_allocator` clipboard replies are
// dropped; with it their text belongs to the receiver. Errors: OutOfMemory
// (clipboard text) and InvalidUtf8.
Result<TuiParseResult> tui_parse_input(TuiParser& parser, std::string_view bytes,
                                       const Allocator* paste_allocator);

// "rgb:RRRR/GGGG/BBBB" as terminals answer colour queries; InvalidColorSpec otherwise.
struct TuiRgb {
  uint8_t r = 0, g = 0, b = 0;
};
Result<TuiRgb> tui_parse_color_spec(std::string_view spec);

}  // namespace plinket::tui
