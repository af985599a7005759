/*
 * Serves OSC 52: a payload of "?" asks the host for the clipboard and sends the content back as
 * base64, and other payloads are decoded and handed to the host. A read runs through a context on
 * the stack that links the host's reply function to the request and records whether an answer went
 * out. If none did, an empty one is sent. Without the matching callback a request is dropped
 * silently.
 */
#include "engine/terminal/osc/stream_terminal_clipboard.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/base/log.h"
#include "engine/base/simd.h"
#include "engine/terminal/base64.h"
#include "engine/terminal/terminal.h"

namespace plinket::terminal {

namespace {

constexpr std::string_view kPlainText = "text/plain";

// The MIME types whose data a plain-text read takes, in no order: the host's
// own order of preference decides.
constexpr std::array<std::string_view, 5> kTextMimeTypes = {
    "text/plain", "text/plain;charset=utf-8", "UTF8_STRING", "TEXT", "STRING"};

const Allocator& screen_allocator(StreamTerminalHandler& handler) { return handler.terminal->active->allocator; }

void clipboard_read(StreamTerminalHandler& handler, ClipboardKind kind, OscTerminator terminator) {
  if (handler.callbacks.clipboard_read == nullptr) return;
  // The context lives in this frame, so the host may call the reply function only before its
  // callback returns. The terminator is kept because the answer ends with the same one.
  Osc52ReadContext context{.handler = &handler, .kind = kind, .bel = terminator == OscTerminator::bel};
  static constexpr std::array<std::string_view, 1> kMimeTypes = {kPlainText};
  handler.callbacks.clipboard_read(handler, ClipboardReadRequest{
                                                .mime_types = kMimeTypes,
                                                .name = {},
                                                .reply = {.function = osc52_read_reply, .context = &context},
                                                .kind = kind,
                                            });
  // A host that did not answer, or whose answer could not be written, leaves this unset. The
  // program then still gets an empty reply instead of waiting for one.
  if (context.replied) return;
  if (Result<void> replied = osc52_write_reply(context, {}); !replied) log_clipboard_read_reply_error(replied.error());
}

void clipboard_write(StreamTerminalHandler& handler, ClipboardKind kind, std::string_view text) {
  const auto write = handler.callbacks.clipboard_write;
  if (write == nullptr) return;
  ClipboardWriteRequest request{.contents = {}, .name = {}, .done = {.function = osc52_write_done}, .kind = kind};
  // An empty payload reaches the host as a request without contents, and skips decoding.
  if (text.empty()) return write(handler, request);

  const auto* input = reinterpret_cast<const uint8_t*>(text.data());
  // Keeps the allocation from being zero bytes. The same capacity must be given to free on both
  // paths below.
  const size_t capacity = std::max<size_t>(1, plinket_simd_base64_max_length(input, text.size()));
  const Allocator& allocator = screen_allocator(handler);
  auto* decoded = static_cast<uint8_t*>(allocator.alloc(capacity, 1));
  if (decoded == nullptr) {
    log_warn(StreamTerminalHandler::kLogScope, "error handling clipboard operation err={}", Error::OutOfMemory);
    return;
  }
  const std::optional<size_t> length = base64_decode(text, Base64Padding::optional, decoded);
  if (!length) {
    log_warn(StreamTerminalHandler::kLogScope, "OSC 52 clipboard write is not valid base64, ignoring");
    allocator.free(decoded, capacity, 1);
    return;
  }
  // The content and its bytes are valid only during the callback, since the buffer is freed right
  // after it; a host that keeps the data must copy it.
  const ClipboardContent content{.mime = kPlainText, .data = {decoded, *length}};
  request.contents = {&content, 1};
  write(handler, request);
  allocator.free(decoded, capacity, 1);
}

}  // namespace

void stream_terminal_clipboard_contents(StreamTerminalHandler& handler, const OscClipboardContents& command) {
  const ClipboardKind kind = clipboard_kind_from_byte(command.kind);
  if (command.data == "?") return clipboard_read(handler, kind, command.terminator);
  clipboard_write(handler, kind, command.data);
}

void osc52_read_reply(void* opaque, const ClipboardReadReply& reply) {
  Osc52ReadContext& context = *static_cast<Osc52ReadContext*>(opaque);
  // A second answer would send the program another sequence it did not ask for.
  if (context.replied) return log_clipboard_read_replied_twice();
  std::span<const uint8_t> data;
  if (reply.tag == ClipboardReadReply::Tag::contents) {
    // The search goes through the host's contents, so the first text type it lists wins. With no
    // text type, or a reply of another tag, the data stays empty and an empty answer is sent.
    auto text = std::find_if(reply.contents.begin(), reply.contents.end(), [](const ClipboardContent& content) {
      return std::find(kTextMimeTypes.begin(), kTextMimeTypes.end(), content.mime) != kTextMimeTypes.end();
    });
    if (text != reply.contents.end()) data = text->data;
  }
  if (Result<void> written = osc52_write_reply(context, data); !written) {
    return log_clipboard_read_reply_error(written.error());
  }
  // Set only after a successful write, so that clipboard_read can still try the empty reply after
  // a failure.
  context.replied = true;
}

Result<void> osc52_write_reply_prefix(ReplyWriter& writer, ClipboardKind kind) {
  // Kinds other than selection and primary are answered as 'c'.
  const char letter = kind == ClipboardKind::selection ? 's' : kind == ClipboardKind::primary ? 'p' : 'c';
  if (Result<void> ok = reply_write(writer, "\x1b]52;"); !ok) return ok;
  // The length is given explicitly because a single char has no NUL after it.
  if (Result<void> ok = reply_write(writer, std::string_view(&letter, 1)); !ok) return ok;
  return reply_write(writer, ";");
}

Result<void> osc52_write_reply(Osc52ReadContext& context, std::span<const uint8_t> data) {
  StreamTerminalHandler& handler = *context.handler;
  // The writer gets this stack buffer and the screen's allocator to build the reply with.
  std::array<uint8_t, 256> buffer;
  ReplyWriter writer(buffer, &screen_allocator(handler));
  if (Result<void> ok = osc52_write_reply_prefix(writer, context.kind); !ok) return fail(Error::OutOfMemory);
  if (Result<void> ok = reply_write_base64(writer, data); !ok) return fail(Error::OutOfMemory);
  if (Result<void> ok = reply_write(writer, context.bel ? "\x07" : "\x1b\\"); !ok) return fail(Error::OutOfMemory);
  // Sending comes last, once prefix, data and terminator are all written, so a failure on the way
  // sends no partial sequence.
  reply_send(handler, writer);
  return {};
}

// OSC 52 has no answer to a write, so the host's outcome is dropped here.
void osc52_write_done(void*, const ClipboardWriteOutcome&) {}

void log_clipboard_read_reply_error(Error error) {
  log_warn(StreamTerminalHandler::kLogScope, "error replying to clipboard read err={}", error);
}

void log_clipboard_read_replied_twice() {
  log_warn(StreamTerminalHandler::kLogScope, "clipboard read replied more than once, ignoring");
}

}  // namespace plinket::terminal
