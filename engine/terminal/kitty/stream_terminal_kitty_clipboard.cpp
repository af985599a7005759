/*
 * Parses each request into a block arena and dispatches on its type. A read is finished within one
 * call: the host's callback gets a reply function with a context on the stack, and a host that
 * returns without replying counts as a refusal. A write spans several requests: `write` opens
 * `pending`, `wdata` and `walias` fill it, and a `wdata` without a MIME type hands it to the host.
 * kitty_clipboard_fail_write then answers and frees it, for success as well as failure, so later
 * chunks find nothing pending and are ignored.
 */
#include "engine/terminal/kitty/stream_terminal_kitty_clipboard.h"

#include <algorithm>
#include <array>

#include "engine/base/log.h"
#include "engine/terminal/osc/stream_terminal_clipboard.h"
#include "engine/terminal/terminal.h"

namespace plinket::terminal {

namespace {

using Type = KittyClipboardRequestType;
using Status = KittyClipboardStatus;

// Bounds both the requested types and the contents picked for the reply. Each requested type picks
// at most one content, so `selected` cannot overflow.
constexpr size_t kMaxReadTypes = 4;

const Allocator& screen_allocator(StreamTerminalHandler& handler) { return handler.terminal->active->allocator; }

std::span<const uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

void log_action_error(Error error) {
  log_warn(StreamTerminalHandler::kLogScope, "error handling kitty clipboard err={}", error);
}

void log_grant_error(Error error) {
  log_warn(StreamTerminalHandler::kLogScope, "error recording clipboard grant err={}", error);
}

// Built with the first 1024 bytes on the stack; a build failure drops it.
void kitty_clipboard_send_reply(StreamTerminalHandler& handler, const KittyClipboardReply& reply) {
  if (handler.callbacks.write == nullptr) return;
  std::array<uint8_t, 1024> buffer;
  // screen_allocator returns a reference, so this is the address of the screen's own allocator and
  // not of a temporary.
  ReplyWriter writer(buffer, &screen_allocator(handler));
  if (!kitty_clipboard_write_reply(reply, writer)) return;
  reply_send(handler, writer);
}

// Sends a reply that carries a status and no data. Answers to `wdata` and `walias` use Type::write
// too, with the id of the request that opened the write.
void answer(StreamTerminalHandler& handler, Type type, Status status, std::string_view id, bool bel) {
  kitty_clipboard_send_reply(handler, KittyClipboardReply{.id = id, .type = type, .status = status, .bel = bel});
}

// Whether a grant allows it; a one-time grant is used up by the lookup.
bool lookup_grant(StreamTerminalHandler& handler, std::string_view pw, bool write) {
  KittyClipboardGrantList& grants = handler.kitty_clipboard.grants;
  KittyClipboardGrant* grant = kitty_clipboard_find_grant(grants, bytes_of(pw));
  if (grant == nullptr) return false;
  // Read before the consume below, which can remove the entry `grant` points to. A one-time grant
  // is spent even if it does not cover the access: a write lookup on a one-time read grant returns
  // false and uses it up.
  const bool granted = write ? grant->write : grant->read;
  if (grant->once) kitty_clipboard_consume_grant(grants, screen_allocator(handler), bytes_of(pw));
  return granted;
}

// Records a persistent grant (the last argument is the one-time flag). A failure is only logged,
// since the clipboard access itself has already been allowed.
void record_grant(StreamTerminalHandler& handler, std::string_view pw, bool write) {
  if (Result<void> recorded = kitty_clipboard_record_grant(handler.kitty_clipboard.grants, screen_allocator(handler),
                                                           bytes_of(pw), write, false);
      !recorded) {
    log_grant_error(recorded.error());
  }
}

// On the stack of the read for the duration of clipboard_read.
struct KittyClipboardReadContext {
  StreamTerminalHandler* handler = nullptr;
  std::string_view id;
  // Empty unless the request had a name as well. It is both repeated in the reply and used as the
  // key of a remembered grant.
  std::string_view pw;
  std::span<const std::string_view> types;
  bool loc_primary = false;
  bool list_types = false;
  bool bel = false;
  // Set by the first reply; clipboard_read sends its own refusal only while this is false.
  bool replied = false;
};

// `contents` is handled by the caller before it gets here, so EIO in practice stands for `failed`.
Status read_status(ClipboardReadReply::Tag tag) {
  switch (tag) {
    case ClipboardReadReply::Tag::denied: return Status::eperm;
    case ClipboardReadReply::Tag::unsupported: return Status::enosys;
    case ClipboardReadReply::Tag::busy: return Status::ebusy;
    case ClipboardReadReply::Tag::failed:
    case ClipboardReadReply::Tag::contents: break;
  }
  return Status::eio;
}

// The host calls this through the request's reply pointer, and must do so before its callback
// returns, because the context is on the stack of clipboard_read. It sends either a status alone
// or the full data reply.
void kitty_clipboard_read_reply(void* opaque, const ClipboardReadReply& reply) {
  KittyClipboardReadContext& context = *static_cast<KittyClipboardReadContext*>(opaque);
  if (context.replied) return log_clipboard_read_replied_twice();
  // Set before any work, so that a reply which fails below and answers EIO is not followed by a
  // second answer from clipboard_read.
  context.replied = true;
  StreamTerminalHandler& handler = *context.handler;
  if (reply.tag != ClipboardReadReply::Tag::contents) {
    return answer(handler, Type::read, read_status(reply.tag), context.id, context.bel);
  }
  // Only a reply with contents gets this far, so a refusal is not remembered. The grant is
  // recorded even if there is no write callback to send the data through.
  if (reply.remember && !context.pw.empty()) record_grant(handler, context.pw, false);
  if (handler.callbacks.write == nullptr) return;

  std::array<ClipboardContent, kMaxReadTypes> selected;
  size_t count = 0;
  // The reply follows the order of the request, not the host's. With text/html and text/plain on
  // the clipboard, a request for text/plain and image/png selects one item, and the type not found
  // is left out.
  for (std::string_view type : context.types) {
    auto found = std::find_if(reply.contents.begin(), reply.contents.end(),
                              [&](const ClipboardContent& content) { return content.mime == type; });
    if (found != reply.contents.end()) selected[count++] = *found;
  }
  std::array<std::string_view, 64> available_inline;
  std::span<std::string_view> available;
  const Allocator& allocator = screen_allocator(handler);
  if (context.list_types) {
    // Up to 64 type names fit on the stack; the 65th moves the whole list to the allocator. Only
    // views are stored, the names stay the host's.
    available = reply.contents.size() <= available_inline.size()
                    ? std::span(available_inline.data(), reply.contents.size())
                    : allocator.alloc_array<std::string_view>(reply.contents.size());
    // A span shorter than asked for means that the allocation failed.
    if (available.size() != reply.contents.size()) {
      log_clipboard_read_reply_error(Error::OutOfMemory);
      return answer(handler, Type::read, Status::eio, context.id, context.bel);
    }
    std::ranges::transform(reply.contents, available.begin(), &ClipboardContent::mime);
  }
  std::array<uint8_t, 1024> buffer;
  Result<void> built;
  {
    // The scope ends the writer before the error answer below builds its own. Nothing is sent
    // until the whole reply is built, so the program sees either a complete reply or a single EIO.
    ReplyWriter writer(buffer, &allocator);
    built = kitty_clipboard_write_data_reply(
        KittyClipboardReadAnswer{.id = context.id,
                                 .pw = context.pw,
                                 .available_types = available,
                                 .contents = std::span(selected.data(), count),
                                 .loc_primary = context.loc_primary,
                                 .list_types = context.list_types,
                                 .bel = context.bel},
        writer);
    if (built) reply_send(handler, writer);
  }
  // Only a list that outgrew the stack array has memory to return. Without a type list this is an
  // empty span.
  if (available.data() != available_inline.data()) allocator.free_array(available);
  if (built) return;
  log_clipboard_read_reply_error(Error::OutOfMemory);
  answer(handler, Type::read, Status::eio, context.id, context.bel);
}

// Decodes the payload into MIME types, looks for a grant, and asks the host. The decoded text is
// in the arena, so the views in `types` last until the request has been dealt with.
void clipboard_read(StreamTerminalHandler& handler, BlockArena& arena, const KittyClipboardRequest& request,
                    std::optional<std::string_view> payload, bool bel) {
  const Allocator& allocator = screen_allocator(handler);
  Result<std::string_view> text = kitty_clipboard_decode_base64(arena, allocator, payload.value_or(""));
  if (!text) {
    // A payload that does not decode is dropped without an answer, and this comes before the
    // callback test, so it holds without a callback too. Only a lack of memory is logged.
    if (text.error() == Error::OutOfMemory) log_action_error(text.error());
    return;
  }
  if (handler.callbacks.clipboard_read == nullptr) return answer(handler, Type::read, Status::eperm, request.id, bel);

  std::array<std::string_view, kMaxReadTypes> types;
  const auto [count, list_types] = kitty_clipboard_split_read_types(*text, types);
  const bool can_remember = !request.pw.empty() && !request.name.empty();
  // The lookup stands last because it uses up a one-time grant. A request for the type list alone
  // has a count of 0 and leaves the grant in place.
  const bool granted = count > 0 && can_remember && lookup_grant(handler, request.pw, false);
  KittyClipboardReadContext context{.handler = &handler,
                                    .id = request.id,
                                    .pw = request.name.empty() ? std::string_view{} : request.pw,
                                    .types = std::span(types.data(), count),
                                    .loc_primary = request.loc == ClipboardKind::primary,
                                    .list_types = list_types,
                                    .bel = bel};
  handler.callbacks.clipboard_read(
      handler, ClipboardReadRequest{.mime_types = context.types,
                                    .name = request.name,
                                    .reply = {.function = kitty_clipboard_read_reply, .context = &context},
                                    .kind = request.loc,
                                    .list_types = list_types,
                                    .granted = granted,
                                    .can_remember = can_remember});
  // The callback returned without a reply, and none can come later because the context ends here.
  if (!context.replied) answer(handler, Type::read, Status::eperm, request.id, bel);
}

// Also called by begin_write when nothing is pending. The pointer must be cleared, since the chunk
// handlers use it to tell whether a write is in progress.
void free_pending(StreamTerminalHandler& handler) {
  kitty_clipboard_free_write(handler.kitty_clipboard.pending, screen_allocator(handler));
  handler.kitty_clipboard.pending = nullptr;
}

// Answers the pending write with `status` and drops it.
void kitty_clipboard_fail_write(StreamTerminalHandler& handler, Status status, bool bel) {
  // The id belongs to the pending write, so the answer has to go out before the write is freed.
  answer(handler, Type::write, status, handler.kitty_clipboard.pending->id, bel);
  free_pending(handler);
}

// Opens a new write and drops an unfinished one without answering it, even if the new one is then
// refused. Success is not answered either: the program hears about the write when it ends or
// fails. If memory runs out, nothing is pending and the chunks that follow are ignored.
void begin_write(StreamTerminalHandler& handler, const KittyClipboardRequest& request, bool bel) {
  free_pending(handler);
  if (handler.callbacks.clipboard_write == nullptr) return answer(handler, Type::write, Status::enosys, request.id, bel);
  Result<KittyClipboardWrite*> write =
      kitty_clipboard_begin_write(screen_allocator(handler), request, handler.kitty_clipboard.transfer_limit);
  if (!write) return log_action_error(write.error());
  handler.kitty_clipboard.pending = *write;
}

// Lives on the stack of kitty_clipboard_finish_write while the host's callback runs.
struct KittyClipboardWriteContext {
  StreamTerminalHandler* handler = nullptr;
  std::string_view pw;
  Status status = Status::eperm;
  bool done = false;
};

Status write_status(ClipboardWriteOutcome::Tag tag) {
  switch (tag) {
    case ClipboardWriteOutcome::Tag::denied: return Status::eperm;
    case ClipboardWriteOutcome::Tag::unsupported: return Status::enosys;
    case ClipboardWriteOutcome::Tag::busy: return Status::ebusy;
    case ClipboardWriteOutcome::Tag::invalid: return Status::einval;
    case ClipboardWriteOutcome::Tag::failed: return Status::eio;
    case ClipboardWriteOutcome::Tag::done: break;
  }
  return Status::done;
}

// Only notes the outcome; unlike a read, the answer is sent by kitty_clipboard_finish_write once
// the callback has returned. The first outcome counts and later ones are logged.
void kitty_clipboard_write_done(void* opaque, const ClipboardWriteOutcome& outcome) {
  KittyClipboardWriteContext& context = *static_cast<KittyClipboardWriteContext*>(opaque);
  if (context.done) {
    return log_warn(StreamTerminalHandler::kLogScope, "clipboard write replied more than once, ignoring");
  }
  context.done = true;
  context.status = write_status(outcome.tag);
  // A grant is kept only for a write that was carried out. `pw` is empty if the request had no
  // name or no password.
  if (outcome.tag == ClipboardWriteOutcome::Tag::done && outcome.remember && !context.pw.empty()) {
    record_grant(*context.handler, context.pw, true);
  }
}

// Hands the collected representations and aliases to the host and answers with its outcome. Each
// path out ends in kitty_clipboard_fail_write, after which `write` refers to freed memory.
void kitty_clipboard_finish_write(StreamTerminalHandler& handler, bool bel) {
  KittyClipboardWrite& write = *handler.kitty_clipboard.pending;
  // True if the last representation ends in the middle of a base64 group, which makes the whole
  // write invalid.
  if (kitty_clipboard_close_representation(write)) return kitty_clipboard_fail_write(handler, Status::einval, bel);
  const Allocator& allocator = screen_allocator(handler);
  // An upper bound: an alias whose target was never sent is left out, so `count` below can be
  // smaller. An empty write has room 0 and still goes to the host.
  const size_t room = size_t{write.representations.count} + write.aliases.count;
  std::span<ClipboardContent> contents = allocator.alloc_array<ClipboardContent>(room);
  if (contents.size() != room) {
    log_action_error(Error::OutOfMemory);
    return kitty_clipboard_fail_write(handler, Status::eio, bel);
  }
  const size_t count = kitty_clipboard_build_contents(write, contents);
  // begin_write tested this during an earlier request; the pointer is tested again right before it
  // is used.
  if (handler.callbacks.clipboard_write == nullptr) {
    allocator.free_array(contents);
    return kitty_clipboard_fail_write(handler, Status::enosys, bel);
  }
  const bool can_remember = !write.pw.empty() && !write.name.empty();
  // Looked up only when the write is complete and about to be offered, so a broken write does not
  // spend a one-time grant.
  const bool granted = can_remember && lookup_grant(handler, write.pw, true);
  KittyClipboardWriteContext context{.handler = &handler, .pw = can_remember ? write.pw : std::string_view{}};
  handler.callbacks.clipboard_write(
      handler, ClipboardWriteRequest{.contents = contents.first(count),
                                     .name = write.name,
                                     .done = {.function = kitty_clipboard_write_done, .context = &context},
                                     .kind = write.loc,
                                     .granted = granted,
                                     .can_remember = can_remember});
  allocator.free_array(contents);
  // Despite its name this is the normal end too: it answers DONE or the host's error, or EPERM if
  // the host never reported an outcome.
  kitty_clipboard_fail_write(handler, context.done ? context.status : Status::eperm, bel);
}

// Adds one chunk to the pending write, or finishes the write if the request names no MIME type.
void write_data(StreamTerminalHandler& handler, BlockArena& arena, const KittyClipboardRequest& request,
                std::optional<std::string_view> payload, bool bel) {
  if (handler.kitty_clipboard.pending == nullptr) return;
  if (request.mime.empty()) return kitty_clipboard_finish_write(handler, bel);
  Result<std::string_view> mime = kitty_clipboard_decode_base64(arena, screen_allocator(handler), request.mime);
  if (!mime || mime->empty()) {
    if (!mime && mime.error() == Error::OutOfMemory) log_action_error(mime.error());
    // A type that decodes to nothing or is not valid gives EINVAL, a lack of memory EIO. `mime ||`
    // comes first so that error() is not asked of a successful result.
    return kitty_clipboard_fail_write(handler, mime || mime.error() != Error::OutOfMemory ? Status::einval : Status::eio,
                                      bel);
  }
  // The payload is passed on still encoded, because a base64 group may be split between two
  // chunks.
  KittyClipboardChunkResult failed = kitty_clipboard_add_data(*handler.kitty_clipboard.pending,
                                                              screen_allocator(handler), *mime, payload.value_or(""));
  if (failed) kitty_clipboard_fail_write(handler, *failed, bel);
}

// Adds other names for a representation; the payload lists them. A missing MIME type is an error
// here, whereas in `wdata` it marks the end.
void write_alias(StreamTerminalHandler& handler, BlockArena& arena, const KittyClipboardRequest& request,
                 std::optional<std::string_view> payload, bool bel) {
  if (handler.kitty_clipboard.pending == nullptr) return;
  if (request.mime.empty()) return kitty_clipboard_fail_write(handler, Status::einval, bel);
  Result<std::string_view> mime = kitty_clipboard_decode_base64(arena, screen_allocator(handler), request.mime);
  if (!mime || mime->empty()) {
    if (!mime && mime.error() == Error::OutOfMemory) log_action_error(mime.error());
    return kitty_clipboard_fail_write(handler, mime || mime.error() != Error::OutOfMemory ? Status::einval : Status::eio,
                                      bel);
  }
  KittyClipboardChunkResult failed = kitty_clipboard_add_alias(*handler.kitty_clipboard.pending,
                                                               screen_allocator(handler), *mime, payload.value_or(""));
  if (failed) kitty_clipboard_fail_write(handler, *failed, bel);
}

}  // namespace

void stream_terminal_kitty_clipboard(StreamTerminalHandler& handler, const OscKittyProtocol& command) {
  const bool bel = command.terminator == OscTerminator::bel;
  const Allocator& allocator = screen_allocator(handler);
  BlockArena arena;
  // The parsed request and the strings decoded later share this arena. It is released at the end
  // of this function, so whatever must outlive the request has to be kept in the pending write or
  // the grants.
  Result<std::optional<KittyClipboardRequest>> parsed = kitty_clipboard_parse_request(arena, allocator, command.metadata);
  if (!parsed) {
    const bool out_of_memory = parsed.error() == Error::OutOfMemory;
    if (out_of_memory) log_action_error(parsed.error());
    // A chunk of a write in progress that cannot be read ends the write:
    // going on would report the write done without that chunk.
    if (handler.kitty_clipboard.pending != nullptr) {
      // Parsing failed, so the type is taken from the raw metadata. A broken read or write request
      // leaves the pending write alone.
      const std::optional<Type> type = kitty_clipboard_request_type(command.metadata);
      if (type == Type::walias || type == Type::wdata) {
        kitty_clipboard_fail_write(handler, out_of_memory ? Status::eio : Status::einval, bel);
      }
    }
  } else if (*parsed) {
    // Parsing can also succeed without yielding a request; such a string is ignored.
    const KittyClipboardRequest& request = **parsed;
    switch (request.type) {
      case Type::read: clipboard_read(handler, arena, request, command.payload, bel); break;
      case Type::write: begin_write(handler, request, bel); break;
      case Type::wdata: write_data(handler, arena, request, command.payload, bel); break;
      case Type::walias: write_alias(handler, arena, request, command.payload, bel); break;
    }
  }
  block_arena_deinit(arena, allocator);
}

}  // namespace plinket::terminal
