// The terminal handler's answers to a program's queries: device status and
// attributes, the engine's version, sizes and the title, the kitty keyboard
// flags, the answerback and rectangle checksums. Each reply is assembled
// whole in a `ReplyWriter`, NUL-terminated (the NUL is not sent) and handed
// to the write callback in one call; a reply that does not fit is dropped.
// What the terminal state does not hold comes from the host callbacks, and
// a missing callback means no reply.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/base/error.h"
#include "engine/terminal/reply_writer.h"
#include "engine/terminal/stream_action.h"
#include "engine/terminal/stream_terminal_handler.h"

namespace plinket::terminal {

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
Result<void> checksum_report_encode(ReplyWriter& writer, uint16_t id, uint16_t checksum);

}  // namespace plinket::terminal
