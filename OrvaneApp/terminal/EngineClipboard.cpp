/*
 * Connects the engine's clipboard callbacks to ClipboardRequests, adding the view found from the
 * userdata, the pasteboard for the location and the question to ask. The pasteboards and questions
 * are process-wide statics, looked up at each request, so a replacement takes effect from the next
 * one.
 */
#include "OrvaneApp/terminal/EngineClipboard.h"

#include <string>

#include "OrvaneApp/terminal/TerminalView.h"

namespace orvane::EngineClipboard {

namespace {

// Made on first use and null until set; returned by reference so that the setter can replace it.
std::shared_ptr<ClipboardPasteboard>& storedPasteboard() {
  static std::shared_ptr<ClipboardPasteboard> pasteboard;
  return pasteboard;
}

std::shared_ptr<ClipboardPasteboard>& storedSelectionPasteboard() {
  static std::shared_ptr<ClipboardPasteboard> pasteboard;
  return pasteboard;
}

// Reads confirmation() at each call, so an answerer set later is used; with none set the result is
// false.
bool confirm(const std::string& message, const std::string& detail) {
  const auto& ask = confirmation();
  return ask && ask(message, detail);
}

plinket_clipboard_read_result_e readCallback(void* userdata, plinket_clipboard_e location, void* state,
                                             const char* const* types, size_t count, bool list) {
  return ClipboardRequests::answerRead(TerminalView::fromUserdata(userdata), pasteboard(location), location, state,
                                       types, count, list);
}

void confirmReadCallback(void* userdata, const plinket_clipboard_confirm_s* request, void* state,
                         plinket_clipboard_request_e kind) {
  // Reads ask through readApproval(), while writes use confirm directly, so replacing the read
  // question leaves writes as they were.
  ClipboardRequests::answerConfirm(TerminalView::fromUserdata(userdata), request, state, kind, readApproval());
}

void writeCallback(void* userdata, plinket_clipboard_e location, const plinket_clipboard_content_s* contents,
                   size_t count, bool ask) {
  ClipboardRequests::answerWrite(TerminalView::fromUserdata(userdata), pasteboard(location), location, contents,
                                 count, ask, &confirm);
}

}  // namespace

std::shared_ptr<ClipboardPasteboard> pasteboard() { return storedPasteboard(); }

void setPasteboard(std::shared_ptr<ClipboardPasteboard> pasteboard) { storedPasteboard() = std::move(pasteboard); }

std::shared_ptr<ClipboardPasteboard> selectionPasteboard() { return storedSelectionPasteboard(); }

void setSelectionPasteboard(std::shared_ptr<ClipboardPasteboard> pasteboard) {
  storedSelectionPasteboard() = std::move(pasteboard);
}

// Selection and primary share one pasteboard. The result is null for any other location, and also
// for a served one whose pasteboard is unset.
std::shared_ptr<ClipboardPasteboard> pasteboard(plinket_clipboard_e location) {
  switch (location) {
    case PLINKET_CLIPBOARD_STANDARD: return pasteboard();
    case PLINKET_CLIPBOARD_SELECTION:
    case PLINKET_CLIPBOARD_PRIMARY: return selectionPasteboard();
    default: return nullptr;
  }
}

ClipboardRequests::Approval& confirmation() {
  static ClipboardRequests::Approval approval;
  return approval;
}

ClipboardRequests::Approval& readApproval() {
  static ClipboardRequests::Approval approval = &confirm;
  return approval;
}

// Call after setSelectionPasteboard(): the support flag is taken once here, and a pasteboard set
// later does not change it.
void install(plinket_host_runtime_s& runtime) {
  // Without a primary selection the engine refuses selection reads itself.
  runtime.supports_selection_clipboard = selectionPasteboard() != nullptr;
  runtime.read_clipboard_cb = &readCallback;
  runtime.confirm_read_clipboard_cb = &confirmReadCallback;
  runtime.write_clipboard_cb = &writeCallback;
}

}  // namespace orvane::EngineClipboard
