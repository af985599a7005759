/*
 * Turns a refused clipboard request into the reply its kind needs, then releases what the request
 * carried. The C entry point answers first and frees the request afterwards, because the answer
 * reads its kind and payload. For kitty requests the payload is a pointer to a parsed record,
 * freed here; for an OSC 52 read it is a small number.
 */
#include "engine/runtime/clipboard/surface_deny_clipboard_request.h"

#include "engine/base/crash.h"
#include "engine/runtime/clipboard/surface_clipboard_reply.h"
#include "engine/runtime/kitty_clipboard_record.h"
#include "engine/runtime/runtime_log.h"
#include "engine/runtime/surface.h"

namespace plinket::runtime {

using terminal::ClipboardKind;
using terminal::KittyClipboardRequestType;
using terminal::KittyClipboardStatus;

namespace {

// EPERM for the request's id; the record goes whether or not that was sent.
template <class Record>
void deny_kitty(Surface& surface, Record* record, KittyClipboardRequestType type, RuntimeLog failure,
                void (*free)(Record*)) {
  // The reply takes its id, location and terminator from the record, so it has to come before the
  // free below.
  if (auto replied = surface_kitty_clipboard_status_reply(surface, type, record->id,
                                                          record->location == ClipboardKind::primary,
                                                          KittyClipboardStatus::eperm, record->bel);
      !replied)
    runtime_log(failure, replied.error());
  free(record);
}

}  // namespace

void surface_deny_clipboard_request(Surface& surface, const ClipboardHostRequest& request) {
  switch (request.kind) {
    case PLINKET_CLIPBOARD_REQUEST_OSC_52_READ: {
      // The low two bits of the payload are the clipboard kind; a payload of 1 gives kind 1.
      const auto kind = static_cast<ClipboardKind>(request.payload & 3);
      if (auto replied = surface_osc52_read_reply(surface, {}, kind, true); !replied)
        runtime_log(RuntimeLog::osc52_read_reply, replied.error());
      return;
    }
    case PLINKET_CLIPBOARD_REQUEST_KITTY_READ:
      deny_kitty(surface, reinterpret_cast<KittyClipboardReadRecord*>(request.payload), KittyClipboardRequestType::read,
                 RuntimeLog::kitty_read_reply, kitty_clipboard_read_record_free);
      return;
    case PLINKET_CLIPBOARD_REQUEST_KITTY_WRITE:
      deny_kitty(surface, reinterpret_cast<KittyClipboardWriteRecord*>(request.payload),
                 KittyClipboardRequestType::write, RuntimeLog::kitty_write_reply, kitty_clipboard_write_record_free);
      return;
    // Other kinds get no reply and have no record freed here.
    default:
      return;
  }
}

}  // namespace plinket::runtime

using namespace plinket::runtime;

extern "C" void plinket_surface_deny_clipboard_request(plinket_surface_t handle, void* request) {
  Surface& surface = *surface_from_handle(handle);
  plinket::crash_context_set(plinket::CrashThreadKind::main, &surface.size);
  auto* held = static_cast<ClipboardHostRequest*>(request);
  surface_deny_clipboard_request(surface, *held);
  // The request came from the surface's app_allocator and must go back to it; `held` is dangling
  // from here on.
  clipboard_host_request_free(surface.app_allocator, held);
  plinket::crash_context_clear();
}
