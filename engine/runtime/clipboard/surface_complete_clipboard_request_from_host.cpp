// The host's completion record taken in: its C arrays become the engine's
// entries (on the stack when they fit), the request is completed by kind,
// and a completion that needs the user's approval goes back to the host.
#include "engine/base/crash.h"
#include "engine/runtime/app.h"
#include "engine/runtime/clipboard/stack_fallback.h"
#include "engine/runtime/clipboard/surface_complete_clipboard_request.h"
#include "engine/runtime/clipboard/surface_deny_clipboard_request.h"
#include "engine/runtime/runtime_log.h"
#include "engine/runtime/surface.h"

namespace plinket::runtime {

namespace {

using terminal::ClipboardContent;

// The two arrays belong to the allocator given to convert and must be freed with it. Their
// elements are views into the host's strings and data, so they do not outlive the host's record.
struct ConvertedCompletion {
  std::span<ClipboardContent> contents;
  std::span<std::string_view> available;
};

// A string view must not be built from a null pointer, so null becomes empty text.
std::string_view c_text(const char* text) { return text == nullptr ? std::string_view{} : std::string_view(text); }

// Copies the array elements but none of the bytes behind them. On success the caller owns both
// arrays; on failure nothing is left allocated.
Result<ConvertedCompletion> convert(const Allocator& allocator, const plinket_clipboard_complete_s& completion) {
  // A null array counts as empty whatever its length says: null with a length of 3 gives 0, and
  // the loop below never reads it.
  const size_t contents_len = completion.contents == nullptr ? 0 : completion.contents_len;
  const size_t available_len = completion.mime_types == nullptr ? 0 : completion.mime_types_len;
  ConvertedCompletion out;
  out.contents = allocator.alloc_array<ClipboardContent>(contents_len);
  // A failed allocation shows as a span of the wrong size. Comparing sizes, not testing for empty,
  // lets a request for zero elements pass.
  if (out.contents.size() != contents_len) return fail(Error::OutOfMemory);
  out.available = allocator.alloc_array<std::string_view>(available_len);
  if (out.available.size() != available_len) {
    // The first array has already been allocated at this point and the caller gets no handle to it
    // on failure.
    allocator.free_array(out.contents);
    return fail(Error::OutOfMemory);
  }
  for (size_t i = 0; i < contents_len; ++i) {
    const plinket_clipboard_content_s& content = completion.contents[i];
    const auto* data = reinterpret_cast<const uint8_t*>(content.data);
    // The data's extent comes from its length, so it may contain zero bytes, while the MIME name
    // has to end in a NUL. Null data becomes an empty span even if its length is not zero.
    out.contents[i] = {c_text(content.mime), data == nullptr ? std::span<const uint8_t>{}
                                                             : std::span<const uint8_t>(data, content.len)};
  }
  for (size_t i = 0; i < available_len; ++i) out.available[i] = c_text(completion.mime_types[i]);
  return out;
}

// Builds the question from the host's own arrays, not the converted ones, so the host sees the
// same pointers it passed in. Name and remember option stay unset for the other kinds.
plinket_clipboard_confirm_s confirm_record(const plinket_clipboard_complete_s& completion,
                                           const ClipboardHostRequest& request) {
  plinket_clipboard_confirm_s confirm{.contents = completion.contents,
                                      .contents_len = completion.contents_len,
                                      .mime_types = completion.mime_types,
                                      .mime_types_len = completion.mime_types_len,
                                      .text = nullptr,
                                      .named = false};
  // The payload may be read as a record only for the two kitty kinds; for the others it is no
  // pointer to one. The record still exists here because the approval check returns before freeing
  // it.
  if (request.kind == PLINKET_CLIPBOARD_REQUEST_KITTY_READ) {
    const auto& record = *reinterpret_cast<const KittyClipboardReadRecord*>(request.payload);
    confirm.text = kitty_request_text(record.name);
    confirm.named = kitty_request_named(record.name, record.pw);
  } else if (request.kind == PLINKET_CLIPBOARD_REQUEST_KITTY_WRITE) {
    const auto& record = *reinterpret_cast<const KittyClipboardWriteRecord*>(request.payload);
    confirm.text = kitty_request_text(record.name);
    confirm.named = kitty_request_named(record.name, record.pw);
  }
  return confirm;
}

}  // namespace

void surface_confirm_clipboard_request(Surface& surface, const plinket_clipboard_confirm_s& confirm,
                                       ClipboardHostRequest* request) {
  const plinket_host_runtime_s& host = surface.app->runtime;
  // With nobody to ask, the request is denied first and freed second, as the denial still reads
  // it.
  if (host.confirm_read_clipboard_cb == nullptr) {
    surface_deny_clipboard_request(surface, *request);
    clipboard_host_request_free(surface.app_allocator, request);
    return;
  }
  // From here on the request is the host's until it completes it. The host may do so inside the
  // callback, which can free the request, so nothing after this call may touch it. The confirm
  // record is a temporary of the caller and lasts only for the call.
  host.confirm_read_clipboard_cb(surface.userdata, &confirm, request,
                                 static_cast<plinket_clipboard_request_e>(request->kind));
}

// A kitty read under ask typically passes through twice. The first time confirmed is false, the
// completion fails with UnauthorizedPaste and the same request goes to the confirm callback. The
// second time confirmed is true, the reply is sent and the request is freed here.
void surface_complete_clipboard_request_from_host(Surface& surface, const plinket_clipboard_complete_s& completion,
                                                  ClipboardHostRequest* request) {
  StackFallback scratch(surface.app_allocator);
  const Allocator allocator = scratch.allocator();
  auto converted = convert(allocator, completion);
  if (!converted) {
    runtime_log(RuntimeLog::clipboard_complete, converted.error());
    clipboard_host_request_free(surface.app_allocator, request);
    return;
  }
  const ClipboardCompletion engine{.contents = converted->contents,
                                   .available = converted->available,
                                   .confirmed = completion.confirmed,
                                   .remember = completion.remember};
  Result<void> completed = surface_complete_clipboard_request(surface, *request, engine);
  // Only these two errors mean a question for the user. Any other outcome, success or failure,
  // ends the request.
  if (!completed && (completed.error() == Error::UnauthorizedPaste || completed.error() == Error::UnsafePaste)) {
    surface_confirm_clipboard_request(surface, confirm_record(completion, *request), request);
  } else {
    // Other errors reach the log but not the host, and the request is not kept for another try.
    if (!completed) runtime_log(RuntimeLog::clipboard_complete, completed.error());
    clipboard_host_request_free(surface.app_allocator, request);
  }
  // Released last, since the completion above works on views of these arrays. They go back to the
  // allocator that made them, while the request belongs to the app's allocator.
  allocator.free_array(converted->contents);
  allocator.free_array(converted->available);
}

}  // namespace plinket::runtime

using namespace plinket::runtime;

// The request must be one the engine handed out. After this call the host may use it again only if
// the confirm callback gave it back.
extern "C" void plinket_surface_complete_clipboard_request(plinket_surface_t handle,
                                                           const plinket_clipboard_complete_s* completion,
                                                           void* request) {
  Surface& surface = *surface_from_handle(handle);
  plinket::crash_context_set(plinket::CrashThreadKind::main, &surface.size);
  // A host that passes no record completes with nothing.
  const plinket_clipboard_complete_s empty{};
  // The empty record has zero lengths and both flags false, so it approves nothing: a kitty read
  // that needs approval still leads to the question.
  surface_complete_clipboard_request_from_host(surface, completion != nullptr ? *completion : empty,
                                               static_cast<ClipboardHostRequest*>(request));
  plinket::crash_context_clear();
}
