// The terminal handler's answers to a program's queries: device status and
// attributes, the engine's version, sizes and the title, the kitty keyboard
// flags, the answerback and rectangle checksums. Each reply is assembled
// whole in a `ReplyWriter`, NUL-terminated (the NUL is not sent) and handed
// to the write callback in one call; a reply that does not fit is dropped.
// What the terminal state does not hold comes from the host callbacks, and
// a missing callback means no reply.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/terminal/stream_action.h"
#include "engine/terminal/stream_terminal_handler.h"

namespace plinket::terminal {

struct Terminal;

// Bytes into the caller's buffer; with an allocator the reply moves to the
// heap when the buffer is full and doubles from there. NoSpaceLeft when a
// fixed buffer is full, OutOfMemory when the heap cannot grow; a failed
// write leaves what was written before it.
struct ReplyWriter {
  uint8_t* data = nullptr;
  size_t length = 0;
  size_t capacity = 0;
  const Allocator* allocator = nullptr;  // none: a fixed buffer
  bool on_heap = false;

  explicit ReplyWriter(std::span<uint8_t> buffer, const Allocator* spill = nullptr)
      : data(buffer.data()), capacity(buffer.size()), allocator(spill) {}
  ~ReplyWriter();
  ReplyWriter(const ReplyWriter&) = delete;
  ReplyWriter& operator=(const ReplyWriter&) = delete;
};

Result<void> reply_write(ReplyWriter& writer, std::span<const uint8_t> bytes);
Result<void> reply_write(ReplyWriter& writer, std::string_view text);
Result<void> reply_write_decimal(ReplyWriter& writer, uint64_t value);
// Upper-case, padded with 0 to `min_digits`.
Result<void> reply_write_hex(ReplyWriter& writer, uint64_t value, int min_digits);
// Standard base64 with '=' padding.
Result<void> reply_write_base64(ReplyWriter& writer, std::span<const uint8_t> data);

// Terminates the reply with a NUL and sends it without the NUL; nothing is
// sent when the NUL does not fit.
void reply_send(StreamTerminalHandler& handler, ReplyWriter& writer);

// The in-band size report of mode 2048 (CSI 48 t), beside the kinds a
// program asks for with CSI Ps t.
inline constexpr auto kSizeReportInBand = static_cast<SizeReportKind>(48);

void stream_terminal_device_status(StreamTerminalHandler& handler, DeviceStatusRequest request);
// ESC [ ? 999 ; 1 n while the surface is visible, ESC [ ? 999 ; 2 n while not:
// the answer to CSI ? 998 n, and what setting mode 2033 sends.
void stream_terminal_visibility_report(StreamTerminalHandler& handler);
void stream_terminal_device_attributes(StreamTerminalHandler& handler, DeviceAttributesRequest request);
void stream_terminal_xtversion(StreamTerminalHandler& handler);

// CSI 14, 16, 18, 19 and 21 t, and the in-band report that setting mode
// 2048 sends.
void stream_terminal_size_report(StreamTerminalHandler& handler, SizeReportKind kind);
Result<void> size_report_encode(ReplyWriter& writer, SizeReportKind kind, const TerminalSize& size);
Result<void> title_report_encode(ReplyWriter& writer, std::string_view title);

void stream_terminal_kitty_keyboard_query(StreamTerminalHandler& handler);

// ENQ: an answerback of 1 to 255 bytes is sent as it is.
void stream_terminal_enquiry(StreamTerminalHandler& handler);

// DECRQCRA, answered only while the handler permits checksum reports.
void stream_terminal_request_checksum(StreamTerminalHandler& handler, const ChecksumRequest& request);
// The checksum of a rectangle of the active screen, shaped by the
// terminal's XTCHECKSUM options.
uint16_t terminal_rect_checksum(const Terminal& terminal, const ChecksumRequest& request);
Result<void> checksum_report_encode(ReplyWriter& writer, uint16_t id, uint16_t checksum);

}  // namespace plinket::terminal
