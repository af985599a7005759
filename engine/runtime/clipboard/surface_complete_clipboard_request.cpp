/*
 * Finishes a clipboard request once the host has supplied its data or the user's decision. The
 * dispatcher picks the path by request kind, and the request's payload means different things
 * along it: a clipboard number in the low bits for the OSC 52 kinds and the paste event, a pointer
 * to a record for kitty reads and writes. Approval checks come before any side effect, so a
 * request turned back with UnauthorizedPaste can be completed a second time with the confirmed
 * flag set. The kitty paths reply to the program in the terminal and then free their record.
 */
#include "engine/runtime/clipboard/surface_complete_clipboard_request.h"

#include <cstring>

#include "engine/runtime/app.h"
#include "engine/runtime/clipboard/clipboard_content_entries.h"
#include "engine/runtime/clipboard/kitty_paste_event.h"
#include "engine/runtime/clipboard/stack_fallback.h"
#include "engine/runtime/clipboard/surface_clipboard_reply.h"
#include "engine/runtime/clipboard/surface_set_clipboard.h"
#include "engine/runtime/runtime_log.h"
#include "engine/runtime/surface.h"
#include "engine/runtime/surface_derived_config.h"
#include "engine/runtime/surface_mailbox.h"

namespace plinket::runtime {

namespace {

using terminal::ClipboardContent;
using terminal::ClipboardKind;
using terminal::KittyClipboardRequestType;
using terminal::KittyClipboardStatus;

// Stops at the first entry with a text MIME type, even if its data is empty. The view points into
// the host's data, so it is good only as long as the completion is. With no text entry the result
// is an empty view, which callers treat as empty text.
std::string_view first_text(std::span<const ClipboardContent> contents) {
  for (const ClipboardContent& content : contents) {
    if (clipboard_mime_is_text(content.mime))
      return {reinterpret_cast<const char*>(content.data.data()), content.data.size()};
  }
  return {};
}

// Only changes the element type; the bytes stay with the owner of the text.
std::span<const uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Keeps the low two bits of the payload, so a payload of 5 gives clipboard 1. Not for kitty read
// or write requests, whose payload is a pointer.
plinket_clipboard_e clipboard_of(uintptr_t payload) { return static_cast<plinket_clipboard_e>(payload & 3); }

// The approval is remembered under the request's password.
void remember_grant(Surface& surface, std::string_view pw, termio::TermioMessageTag tag) {
  // The password is copied because the callers free the record it lives in soon after, while the
  // message is still to be handled. Callers check with kitty_request_named first, so the size is
  // never zero here.
  auto* copy = static_cast<uint8_t*>(surface.allocator.alloc(pw.size(), 1));
  // Without memory the approval is simply not remembered; the request in hand still goes on.
  if (copy == nullptr) return;
  std::memcpy(copy, pw.data(), pw.size());
  termio::OwnedBytes owned{surface.allocator, copy, pw.size()};
  surface_queue_io(surface, termio::termio_message(tag, owned), SurfaceLock::unlocked);
}

// Builds a NUL-terminated copy of the text, since a view from the host's entry carries no promise
// of a terminator. Missing text is written as an empty string rather than skipped.
Result<void> complete_osc52_write(Surface& surface, uintptr_t payload, const ClipboardCompletion& completion) {
  const std::string_view text = first_text(completion.contents);
  // The extra byte is for the NUL and also keeps the allocation from being zero bytes long when
  // the text is empty.
  auto* copy = static_cast<char*>(surface.allocator.alloc(text.size() + 1, 1));
  if (copy == nullptr) return fail(Error::OutOfMemory);
  // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
  if (!text.empty()) std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  // The length leaves out the NUL: for "abc" four bytes are allocated and three are announced.
  const ClipboardContent content{"text/plain", bytes_of({copy, text.size()})};
  // The last argument is true as long as the user has not confirmed, and false on the completion
  // that follows an approval.
  Result<void> written = surface_set_clipboard(surface, clipboard_of(payload), {&content, 1}, !completion.confirmed);
  // The size must match the allocation, NUL included. The free comes before the return so that a
  // failed write releases the copy too.
  surface.allocator.free(copy, text.size() + 1, 1);
  return written;
}

Result<void> complete_kitty_read(Surface& surface, KittyClipboardReadRecord* record,
                                 const ClipboardCompletion& completion) {
  // Leaves before the record is touched, because the second completion needs it intact. A request
  // that names no types passes without a question: under ask, unconfirmed and ungranted, two types
  // end here with UnauthorizedPaste while zero types go straight to the reply.
  if (surface_config(surface).clipboard_read == ClipboardAccess::ask && !completion.confirmed && !record->granted &&
      record->mime_type_count > 0)
    return fail(Error::UnauthorizedPaste);
  if (completion.remember && kitty_request_named(record->name, record->pw))
    remember_grant(surface, record->pw, termio::TermioMessageTag::grant_clipboard_read);
  Result<void> replied = surface_kitty_clipboard_read_reply(surface, *record, completion.contents, completion.available);
  // Freed after the reply, which still reads the record's id, types and flags. The result is kept
  // aside so that a failed reply frees the record as well.
  kitty_clipboard_read_record_free(record);
  return replied;
}

// The write's entries go to the host as they are; a write without any
// clears the clipboard with empty text.
Result<void> write_kitty_entries(Surface& surface, const KittyClipboardWriteRecord& record) {
  StackFallback scratch(surface.app_allocator);
  const Allocator allocator = scratch.allocator();
  auto entries = kitty_write_content_entries(allocator, record, true);
  if (!entries) return fail(entries.error());
  // A host without a write callback is not an error: nothing is written, and the caller still
  // reports the write as done.
  const plinket_host_runtime_s& host = surface.app->runtime;
  if (host.write_clipboard_cb != nullptr)
    host.write_clipboard_cb(surface.userdata, static_cast<plinket_clipboard_e>(record.location), entries->data(),
                            entries->size(), false);
  // The entries are gone once the callback has returned, so the host has to take what it needs
  // during the call.
  allocator.free_array(*entries);
  return {};
}

Result<void> complete_kitty_write(Surface& surface, KittyClipboardWriteRecord* record,
                                  const ClipboardCompletion& completion) {
  // Unlike a read, a write is questioned even when it carries no entries, since that one clears
  // the clipboard.
  if (surface_config(surface).clipboard_write == ClipboardAccess::ask && !completion.confirmed && !record->granted)
    return fail(Error::UnauthorizedPaste);
  if (completion.remember && kitty_request_named(record->name, record->pw))
    remember_grant(surface, record->pw, termio::TermioMessageTag::grant_clipboard_write);
  KittyClipboardStatus status = KittyClipboardStatus::done;
  // A failed write does not end the function. It is logged and turned into an eio status, so the
  // program gets an answer either way and the returned result tells only whether that answer could
  // be sent.
  if (auto written = write_kitty_entries(surface, *record); !written) {
    runtime_log(RuntimeLog::clipboard_set, written.error());
    status = KittyClipboardStatus::eio;
  }
  Result<void> replied = surface_kitty_clipboard_status_reply(
      surface, KittyClipboardRequestType::write, record->id, record->location == ClipboardKind::primary, status,
      record->bel);
  kitty_clipboard_write_record_free(record);
  return replied;
}

}  // namespace

Result<void> surface_complete_clipboard_request(Surface& surface, const ClipboardHostRequest& request,
                                                const ClipboardCompletion& completion) {
  // An unknown kind falls to the default and counts as success, so the caller frees the request
  // instead of asking the user.
  switch (request.kind) {
    case PLINKET_CLIPBOARD_REQUEST_PASTE:
      return surface_complete_paste(surface, first_text(completion.contents),
                                    completion.confirmed ? PasteSafety::allow_unsafe : PasteSafety::confirm_unsafe);
    case PLINKET_CLIPBOARD_REQUEST_OSC_52_READ:
      return surface_osc52_read_reply(surface, bytes_of(first_text(completion.contents)),
                                      static_cast<ClipboardKind>(request.payload & 3), completion.confirmed);
    case PLINKET_CLIPBOARD_REQUEST_OSC_52_WRITE:
      return complete_osc52_write(surface, request.payload, completion);
    case PLINKET_CLIPBOARD_REQUEST_KITTY_READ:
      return complete_kitty_read(surface, reinterpret_cast<KittyClipboardReadRecord*>(request.payload), completion);
    case PLINKET_CLIPBOARD_REQUEST_KITTY_WRITE:
      return complete_kitty_write(surface, reinterpret_cast<KittyClipboardWriteRecord*>(request.payload), completion);
    case PLINKET_CLIPBOARD_REQUEST_KITTY_PASTE_EVENT:
      return surface_kitty_paste_event(surface, static_cast<ClipboardKind>(request.payload & 3), completion.available);
    default:
      return {};
  }
}

Result<void> surface_kitty_clipboard_read_reply(Surface& surface, const KittyClipboardReadRecord& record,
                                                std::span<const ClipboardContent> contents,
                                                std::span<const std::string_view> available) {
  // Each requested type adds at most one entry, so the count never exceeds the number of requested
  // types. Only the first count elements are filled and passed on.
  std::array<ClipboardContent, kKittyClipboardReadMaxTypes> answer;
  size_t count = 0;
  for (std::string_view type : record.types()) {
    const bool text = clipboard_mime_is_text(type);
    // A type the host has no data for is left out of the answer: with image/png and text/plain
    // requested and only image/png supplied, count ends at 1. The break keeps a second matching
    // content from adding another entry.
    for (const ClipboardContent& content : contents) {
      if (content.mime == type || (text && clipboard_mime_is_text(content.mime))) {
        answer[count++] = {type, content.data};
        break;
      }
    }
  }
  std::array<uint8_t, 256> buffer;
  terminal::ReplyWriter writer(buffer, &surface.allocator);
  const terminal::KittyClipboardReadAnswer reply{.id = record.id,
                                                 .available_types = available,
                                                 .contents = std::span(answer.data(), count),
                                                 .loc_primary = record.location == ClipboardKind::primary,
                                                 .list_types = record.list_types,
                                                 .bel = record.bel};
  if (auto written = terminal::kitty_clipboard_write_data_reply(reply, writer); !written) return written;
  return surface_queue_write(surface, {reinterpret_cast<const char*>(writer.data), writer.length},
                             SurfaceLock::unlocked);
}

}  // namespace plinket::runtime
