/*
 * Sorts a clipboard request by kind and either asks the host to read or completes a kitty write on
 * the spot. Reads share one path: the kind decides the query, the request is allocated, and the
 * host's read callback receives both. A request the host does not take is freed here, while one it
 * takes is no longer touched. Kitty writes are tried without confirmation first and go to the user
 * only when that is refused as unauthorized.
 */
#include "engine/runtime/clipboard/surface_start_clipboard_request.h"

#include <array>

#include "engine/runtime/app.h"
#include "engine/runtime/clipboard/clipboard_content_entries.h"
#include "engine/runtime/clipboard/stack_fallback.h"
#include "engine/runtime/clipboard/surface_complete_clipboard_request.h"
#include "engine/runtime/clipboard/surface_deny_clipboard_request.h"
#include "engine/runtime/kitty_clipboard_record.h"
#include "engine/runtime/runtime_log.h"
#include "engine/runtime/surface.h"
#include "engine/runtime/surface_derived_config.h"
#include "engine/terminal/screen/modes.h"
#include "engine/terminal/terminal.h"

namespace plinket::runtime {

namespace {

constexpr uint32_t kNotServed = PLINKET_CLIPBOARD_READ_NOT_SERVED;

// What the host is asked for.
struct ReadQuery {
  // C strings borrowed from literals or from the kitty record, which must outlive the query.
  std::array<const char*, kKittyClipboardReadMaxTypes> mimes{};
  size_t count = 0;
  bool list_types = false;
};

// Holds the mutex for this one read, so the host is later called without it.
bool kitty_paste_events_on(Surface& surface) {
  futex_mutex_lock(&surface.mutex);
  const bool on = terminal::modes_get(surface.terminal->modes, terminal::Mode::kitty_paste_events);
  futex_mutex_unlock(&surface.mutex);
  return on;
}

ReadQuery kitty_read_query(const KittyClipboardReadRecord& record) {
  ReadQuery query{.list_types = record.list_types};
  for (std::string_view type : record.types()) {
    // Text types are all asked for as "text/plain". Other types are passed by pointer, which
    // relies on a NUL after each one and on the record holding no more than
    // kKittyClipboardReadMaxTypes.
    query.mimes[query.count++] = clipboard_mime_is_text(type) ? "text/plain" : type.data();
  }
  return query;
}

uint32_t ask_host(Surface& surface, plinket_clipboard_e clipboard, ClipboardHostRequest* request,
                  const ReadQuery& query) {
  const plinket_host_runtime_s& host = surface.app->runtime;
  // Stays the answer when the host has no read callback.
  uint32_t result = kNotServed;
  if (host.read_clipboard_cb != nullptr) {
    result = host.read_clipboard_cb(surface.userdata, clipboard, request, query.mimes.data(), query.count,
                                    query.list_types);
  }
  // After STARTED the host may already have completed and freed the request, so it must not be
  // used again. Otherwise only the request is freed, not a kitty record behind it.
  if (result != PLINKET_CLIPBOARD_READ_STARTED) clipboard_host_request_free(surface.app_allocator, request);
  return result;
}

// The user is shown the write's own entries; the request becomes the
// host's.
void confirm_kitty_write(Surface& surface, ClipboardHostRequest* request) {
  const auto& record = *reinterpret_cast<const KittyClipboardWriteRecord*>(request->payload);
  // The entries are allocated through `scratch`, which therefore has to outlive them.
  StackFallback scratch(surface.app_allocator);
  const Allocator allocator = scratch.allocator();
  auto entries = kitty_write_content_entries(allocator, record, false);
  if (!entries) {
    runtime_log(RuntimeLog::clipboard_confirm, entries.error());
    // The user cannot be asked, so the program is refused. Denying frees the record but not the
    // request, which is freed next.
    surface_deny_clipboard_request(surface, *request);
    clipboard_host_request_free(surface.app_allocator, request);
    return;
  }
  const plinket_clipboard_confirm_s confirm{.contents = entries->data(),
                                            .contents_len = entries->size(),
                                            .mime_types = nullptr,
                                            .mime_types_len = 0,
                                            .text = kitty_request_text(record.name),
                                            .named = kitty_request_named(record.name, record.pw)};
  surface_confirm_clipboard_request(surface, confirm, request);
  // The host can use the entries only during the confirm call.
  allocator.free_array(*entries);
}

// A kitty write reads nothing: it completes at once, or goes to the user.
// The primary selection is the host's selection clipboard, where it has one.
Result<uint32_t> start_kitty_write(Surface& surface, plinket_clipboard_e clipboard, ClipboardHostRequest value) {
  // The record stays the caller's on this return and on OutOfMemory below, since nothing has taken
  // it yet.
  if (clipboard != PLINKET_CLIPBOARD_STANDARD && !surface.app->runtime.supports_selection_clipboard) return kNotServed;
  ClipboardHostRequest* request = clipboard_host_request_new(
      surface.app_allocator, PLINKET_CLIPBOARD_REQUEST_KITTY_WRITE, value.payload);
  if (request == nullptr) return fail(Error::OutOfMemory);
  // The completion is empty, so it carries no approval; UnauthorizedPaste then means that the user
  // has to decide.
  Result<void> completed = surface_complete_clipboard_request(surface, *request, ClipboardCompletion{});
  if (!completed && completed.error() == Error::UnauthorizedPaste) {
    confirm_kitty_write(surface, request);
    return PLINKET_CLIPBOARD_READ_STARTED;
  }
  // Other errors are only logged. The result is still STARTED, because the record is no longer the
  // caller's.
  if (!completed) runtime_log(RuntimeLog::clipboard_complete, completed.error());
  clipboard_host_request_free(surface.app_allocator, request);
  return PLINKET_CLIPBOARD_READ_STARTED;
}

}  // namespace

Result<uint32_t> surface_start_clipboard_request(Surface& surface, plinket_clipboard_e clipboard,
                                                 ClipboardHostRequest value) {
  ReadQuery query;
  static const char* const kPlain = "text/plain";
  switch (value.kind) {
    case PLINKET_CLIPBOARD_REQUEST_PASTE:
      if (kitty_paste_events_on(surface)) {
        // With paste events on, the program is told which types are available instead of receiving
        // text. The payload now carries the clipboard's number, and the host is asked for a type
        // list with no MIME types.
        value = {.payload = static_cast<uintptr_t>(clipboard), .kind = PLINKET_CLIPBOARD_REQUEST_KITTY_PASTE_EVENT};
        query.list_types = true;
      } else {
        query.mimes[query.count++] = kPlain;
      }
      break;
    case PLINKET_CLIPBOARD_REQUEST_OSC_52_READ:
      // Refused before anything is allocated; the other access settings go on to the host.
      if (surface_config(surface).clipboard_read == ClipboardAccess::deny) {
        runtime_log(RuntimeLog::clipboard_read_denied);
        return kNotServed;
      }
      query.mimes[query.count++] = kPlain;
      break;
    case PLINKET_CLIPBOARD_REQUEST_KITTY_READ:
      query = kitty_read_query(*reinterpret_cast<const KittyClipboardReadRecord*>(value.payload));
      break;
    case PLINKET_CLIPBOARD_REQUEST_KITTY_PASTE_EVENT:
      query.list_types = true;
      break;
    case PLINKET_CLIPBOARD_REQUEST_KITTY_WRITE:
      return start_kitty_write(surface, clipboard, value);
    default:
      // An OSC 52 write never reads the clipboard.
      return kNotServed;
  }
  // Allocated after the switch, so the early returns above have no request to free.
  ClipboardHostRequest* request = clipboard_host_request_new(
      surface.app_allocator, static_cast<plinket_clipboard_request_e>(value.kind), value.payload);
  if (request == nullptr) return fail(Error::OutOfMemory);
  return ask_host(surface, clipboard, request, query);
}

}  // namespace plinket::runtime
