/*
 * Handles one OSC 5522 sequence at a time: its metadata is parsed into a request, and the
 * request's type picks the step. A read is complete in itself and becomes a record for the host at
 * once. A write spans several sequences, and its state waits in handler.kitty_clipboard from the
 * opening write, through the wdata and walias chunks, to the wdata without a mime that sends it.
 * While that pointer is null, chunks are ignored. Errors in a pending write go through abort_for,
 * which answers the program and drops the write, and an error that is returned ends as one log
 * line.
 */
#include "engine/termio/handler_kitty_clipboard.h"

#include <array>

#include "engine/base/log.h"
#include "engine/runtime/kitty_clipboard_record.h"
#include "engine/terminal/containers/block_arena.h"
#include "engine/terminal/kitty/stream_terminal_kitty_clipboard.h"
#include "engine/terminal/reply_writer.h"

namespace plinket::termio {

namespace {

using terminal::KittyClipboardRequest;
using terminal::KittyClipboardStatus;
using terminal::KittyClipboardWrite;
using terminal::OscTerminator;
using Type = terminal::KittyClipboardRequestType;

std::span<const uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// What every step of one sequence needs: its temporary arena and how it
// ended, which every reply repeats.
struct Sequence {
  TermioStreamHandler& handler;
  // Released once the dispatch returns, so a text decoded into it must be copied before it goes
  // into a record for the host.
  terminal::BlockArena& arena;
  OscTerminator terminator;
};

// The pointer is cleared because null is how the other steps know that no write is pending.
// begin_write calls this without checking, so the pointer handed to the free function can already
// be null.
void discard_write(TermioStreamHandler& handler) {
  terminal::kitty_clipboard_free_write(handler.kitty_clipboard, handler.alloc);
  handler.kitty_clipboard = nullptr;
}

// A grant is consulted only for a named request with a password.
bool granted(TermioStreamHandler& handler, std::string_view name, std::string_view pw,
             ClipboardGrantKind kind) {
  // Leaving before the check matters, since a successful check uses up a one-time grant.
  if (name.empty() || pw.empty()) return false;
  return handler_clipboard_grant_check(handler.kitty_clipboard_grants, handler.alloc, bytes_of(pw), kind);
}

// Points `text` at its copy in the record; false when memory runs out.
bool copy_into(terminal::BlockArenaOwner& arena, std::string_view& text) {
  const char* copy = runtime::kitty_clipboard_record_copy(arena, text);
  // The text still points at its old memory here, so the caller has to drop the whole record.
  if (copy == nullptr) return false;
  text = {copy, text.size()};
  return true;
}

// Stores the three texts as borrowed views, then swaps each for a copy owned by the record. The
// first failed copy stops the rest and leaves borrowed views behind; on false the callers free the
// record without sending it.
template <typename Record>
bool copy_identity(Record& record, std::string_view id, std::string_view pw, std::string_view name) {
  record.id = id;
  // A password counts only together with a name, as in granted, so without a name the host does
  // not get it.
  record.pw = name.empty() ? std::string_view{} : pw;
  record.name = name;
  return copy_into(record.arena, record.id) && copy_into(record.arena, record.pw) &&
         copy_into(record.arena, record.name);
}

// The message carries the bare pointer, so the record goes with it and the caller must not free or
// use it afterwards.
void send_read(TermioStreamHandler& handler, runtime::KittyClipboardReadRecord* record) {
  runtime::SurfaceMessage message;
  message.tag = runtime::SurfaceMessageTag::kitty_clipboard_read;
  message.kitty_clipboard_read = record;
  handler_send_surface_message(handler, message);
}

void send_write(TermioStreamHandler& handler, runtime::KittyClipboardWriteRecord* record) {
  runtime::SurfaceMessage message;
  message.tag = runtime::SurfaceMessageTag::kitty_clipboard_write;
  message.kitty_clipboard_write = record;
  handler_send_surface_message(handler, message);
}

Result<void> clipboard_read(const Sequence& sequence, const KittyClipboardRequest& request,
                            std::string_view payload) {
  TermioStreamHandler& handler = sequence.handler;
  Result<std::string_view> text =
      terminal::kitty_clipboard_decode_base64(sequence.arena, handler.alloc, payload);
  // A payload that cannot be decoded drops the read without a reply or a log line; only running
  // out of memory is reported.
  if (!text) return text.error() == Error::OutOfMemory ? fail(Error::OutOfMemory) : Result<void>{};

  std::array<std::string_view, runtime::kKittyClipboardReadMaxTypes> types;
  // A "." in the list asks for the list of types and is not counted as a type. Types beyond the
  // size of the array are left out.
  const auto [count, list_types] = terminal::kitty_clipboard_split_read_types(*text, types);
  // The count is tested first so that a read naming no type, such as one of just ".", does not use
  // up a one-time grant.
  const bool allowed = count > 0 && granted(handler, request.name, request.pw, ClipboardGrantKind::read);

  runtime::KittyClipboardReadRecord* record = runtime::kitty_clipboard_read_record_create(handler.alloc);
  if (record == nullptr) return fail(Error::OutOfMemory);
  record->location = request.loc;
  record->list_types = list_types;
  record->granted = allowed;
  record->bel = sequence.terminator == OscTerminator::bel;
  bool copied = copy_identity(*record, request.id, request.pw, request.name);
  // Each type still points into the sequence's arena or the payload until copy_into replaces it
  // with the record's own copy.
  for (size_t i = 0; copied && i < count; ++i) {
    record->mime_types[i] = types[i];
    copied = copy_into(record->arena, record->mime_types[i]);
  }
  // Nothing has been sent yet, so freeing the record here releases it together with the copies
  // already made.
  if (!copied) {
    runtime::kitty_clipboard_read_record_free(record);
    return fail(Error::OutOfMemory);
  }
  record->mime_type_count = uint8_t(count);
  send_read(handler, record);
  return {};
}

// An abort for a failure of ours: the out-of-memory behind EIO is what gets
// logged, unless the reply failed too.
Result<void> abort_for(const Sequence& sequence, KittyClipboardStatus status) {
  // A refusal that was answered, such as EINVAL, counts as handled and is not logged. If the reply
  // itself fails, its error is returned, whatever the status.
  Result<void> replied = kitty_clipboard_abort_write(sequence.handler, status, sequence.terminator);
  if (replied && status == KittyClipboardStatus::eio) return fail(Error::OutOfMemory);
  return replied;
}

using ChunkOperation = terminal::KittyClipboardChunkResult (*)(KittyClipboardWrite&, const Allocator&,
                                                               std::string_view mime,
                                                               std::string_view payload);

// A wdata or walias chunk with a mime for the pending write.
Result<void> add_chunk(const Sequence& sequence, const KittyClipboardRequest& request,
                       std::string_view payload, ChunkOperation operation) {
  TermioStreamHandler& handler = sequence.handler;
  // The decoded mime lives only as long as this sequence. Dispatch has already made sure that a
  // write is pending, which the operation below relies on.
  Result<std::string_view> mime =
      terminal::kitty_clipboard_decode_base64(sequence.arena, handler.alloc, request.mime);
  if (!mime) {
    // Telling the two apart keeps a shortage of memory from being reported to the program as its
    // own bad input.
    return abort_for(sequence, mime.error() == Error::OutOfMemory ? KittyClipboardStatus::eio
                                                                  : KittyClipboardStatus::einval);
  }
  if (mime->empty()) return abort_for(sequence, KittyClipboardStatus::einval);
  // The result is empty on success and otherwise holds the status to answer with, such as EFBIG.
  const terminal::KittyClipboardChunkResult failed =
      operation(*handler.kitty_clipboard, handler.alloc, *mime, payload);
  return failed ? abort_for(sequence, *failed) : Result<void>{};
}

// Copies everything the host needs, so that the pending write can be freed before the record is
// sent. Returns null if an allocation fails, after freeing what was built.
runtime::KittyClipboardWriteRecord* build_write_record(TermioStreamHandler& handler,
                                                       const KittyClipboardWrite& write,
                                                       std::span<const terminal::ClipboardContent> contents) {
  runtime::KittyClipboardWriteRecord* record = runtime::kitty_clipboard_write_record_create(handler.alloc);
  if (record == nullptr) return nullptr;
  record->location = write.loc;
  // The array lies in the record's own arena and goes when the record is freed. An empty write
  // asks for zero bytes here and still needs a non-null result, or it would be taken for a
  // failure.
  auto* entries = static_cast<runtime::KittyClipboardWriteEntry*>(terminal::block_arena_alloc(
      record->arena.arena, record->arena.parent, sizeof(runtime::KittyClipboardWriteEntry) * contents.size(),
      alignof(runtime::KittyClipboardWriteEntry)));
  bool copied = entries != nullptr && copy_identity(*record, write.id, write.pw, write.name);
  for (size_t i = 0; copied && i < contents.size(); ++i) {
    std::string_view mime = contents[i].mime;
    const std::string_view data(reinterpret_cast<const char*>(contents[i].data.data()),
                                contents[i].data.size());
    const char* data_copy = runtime::kitty_clipboard_record_copy(record->arena, data);
    copied = data_copy != nullptr && copy_into(record->arena, mime);
    // An entry is filled only when both its copies exist; a failure ends the loop with the later
    // entries unset, and the record is then freed.
    if (copied) entries[i] = {.mime = mime, .data = bytes_of({data_copy, data.size()})};
  }
  if (!copied) {
    runtime::kitty_clipboard_write_record_free(record);
    return nullptr;
  }
  record->entries = {entries, contents.size()};
  return record;
}

// A wdata without a mime: the write goes to the host.
Result<void> finish_write(const Sequence& sequence) {
  TermioStreamHandler& handler = sequence.handler;
  // The reference is dead once abort_for or discard_write has run, so whatever is needed from the
  // write must be taken before them.
  KittyClipboardWrite& write = *handler.kitty_clipboard;
  // Fails when the last data chunk stopped in the middle of a base64 group, as "YW" alone does.
  if (terminal::kitty_clipboard_close_representation(write))
    return abort_for(sequence, KittyClipboardStatus::einval);
  // Room for one entry for each representation and each alias: text/plain with one alias needs
  // two.
  const size_t room = size_t{write.representations.count} + write.aliases.count;
  std::span<terminal::ClipboardContent> contents =
      handler.alloc.alloc_array<terminal::ClipboardContent>(room);
  // A failed allocation shows as a span of the wrong size. An empty write asks for none and gets
  // none, so it passes.
  if (contents.size() != room) return abort_for(sequence, KittyClipboardStatus::eio);
  const size_t count = terminal::kitty_clipboard_build_contents(write, contents);
  // Checked while the write is still pending, because its name and password go when it is
  // discarded.
  const bool allowed = granted(handler, write.name, write.pw, ClipboardGrantKind::write);
  runtime::KittyClipboardWriteRecord* record = build_write_record(handler, write, contents.first(count));
  // Freed before the null check so that both outcomes release it; the record holds copies, not
  // views into this array.
  handler.alloc.free_array(contents);
  if (record == nullptr) return abort_for(sequence, KittyClipboardStatus::eio);
  record->granted = allowed;
  record->bel = sequence.terminator == OscTerminator::bel;
  // Gone before the send, which may let go of the terminal mutex.
  discard_write(handler);
  send_write(handler, record);
  return {};
}

Result<void> begin_write(const Sequence& sequence, const KittyClipboardRequest& request) {
  TermioStreamHandler& handler = sequence.handler;
  // Comes before the policy check, so a new write ends the pending one without a reply even when
  // it is refused itself.
  discard_write(handler);
  if (handler.clipboard_write == ClipboardWritePolicy::deny) {
    log_info(TermioStreamHandler::kLogScope,
             "application attempted to write clipboard, but 'clipboard-write' is set to deny");
    // Uses the request's own id, since no pending write exists to take one from. The pointer stays
    // null, so the data chunks that follow a refused write are ignored.
    return kitty_clipboard_send_reply(handler, KittyClipboardStatus::eperm, request.id, sequence.terminator);
  }
  Result<KittyClipboardWrite*> write =
      terminal::kitty_clipboard_begin_write(handler.alloc, request, handler.clipboard_write_limit);
  // The discard above left the pointer null, so a failed start leaves no half-made write behind.
  // It is logged but gets no reply.
  if (!write) return fail(write.error());
  handler.kitty_clipboard = *write;
  return {};
}

// Metadata that failed to parse ends a write it belonged to. Out of memory
// ends it too: going on would hand the host a write without that chunk.
Result<void> parse_failed(const Sequence& sequence, std::string_view metadata, Error error) {
  const Result<void> failure = error == Error::OutOfMemory ? fail(error) : Result<void>{};
  if (sequence.handler.kitty_clipboard == nullptr) return failure;
  // The parse gave no request, so the type is read again from the raw metadata. A malformed read
  // or an unknown type leaves the pending write alone: "type=read:pw=***" does not end it,
  // "type=wdata:pw=***" does.
  const std::optional<Type> type = terminal::kitty_clipboard_request_type(metadata);
  if (type != Type::wdata && type != Type::walias) return failure;
  return abort_for(sequence,
                   error == Error::OutOfMemory ? KittyClipboardStatus::eio : KittyClipboardStatus::einval);
}

Result<void> kitty_clipboard_dispatch(const Sequence& sequence, const terminal::OscKittyProtocol& command) {
  TermioStreamHandler& handler = sequence.handler;
  Result<std::optional<KittyClipboardRequest>> parsed =
      terminal::kitty_clipboard_parse_request(sequence.arena, handler.alloc, command.metadata);
  if (!parsed) return parse_failed(sequence, command.metadata, parsed.error());
  // Metadata that parses but names no known type is ignored without an error.
  if (!*parsed) return {};
  const KittyClipboardRequest& request = **parsed;
  const std::string_view payload = command.payload.value_or(std::string_view{});
  switch (request.type) {
    case Type::read:
      return clipboard_read(sequence, request, payload);
    case Type::write:
      return begin_write(sequence, request);
    case Type::walias:
      if (handler.kitty_clipboard == nullptr) return {};
      if (request.mime.empty()) return abort_for(sequence, KittyClipboardStatus::einval);
      return add_chunk(sequence, request, payload, terminal::kitty_clipboard_add_alias);
    // The chunk's own id is not compared with that of the pending write; data goes to whichever
    // write is open. A missing mime closes the write here, whereas for walias it is an error.
    case Type::wdata:
      if (handler.kitty_clipboard == nullptr) return {};
      if (request.mime.empty()) return finish_write(sequence);
      return add_chunk(sequence, request, payload, terminal::kitty_clipboard_add_data);
  }
  return {};
}

}  // namespace

Result<void> kitty_clipboard_send_reply(TermioStreamHandler& handler, KittyClipboardStatus status,
                                        std::string_view id, OscTerminator terminator) {
  std::array<uint8_t, 1024> buffer;
  terminal::ReplyWriter writer(buffer, &handler.alloc);
  // The type is write even when a wdata or walias chunk caused the reply.
  const terminal::KittyClipboardReply reply{
      .id = id, .type = Type::write, .status = status, .bel = terminator == OscTerminator::bel};
  if (Result<void> written = terminal::kitty_clipboard_write_reply(reply, writer); !written) return written;
  return handler_queue_write(handler, {writer.data, writer.length});
}

Result<void> kitty_clipboard_abort_write(TermioStreamHandler& handler, KittyClipboardStatus status,
                                         OscTerminator terminator) {
  // A write must be pending. The reply comes before the discard because the id belongs to the
  // write that is about to be freed.
  Result<void> replied = kitty_clipboard_send_reply(handler, status, handler.kitty_clipboard->id, terminator);
  discard_write(handler);
  return replied;
}

void handler_kitty_clipboard(TermioStreamHandler& handler, const terminal::OscKittyProtocol& command) {
  terminal::BlockArena arena;
  const Result<void> handled =
      kitty_clipboard_dispatch(Sequence{handler, arena, command.terminator}, command);
  // Runs on every outcome, as the dispatch hands back only success or an error code and nothing
  // that points into the arena.
  terminal::block_arena_deinit(arena, handler.alloc);
  if (!handled) log_io_handler_action_error(terminal::StreamActionTag::kitty_clipboard, handled.error());
}

}  // namespace plinket::termio
