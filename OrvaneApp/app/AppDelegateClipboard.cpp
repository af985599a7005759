// The pasteboards that serve the engine's clipboards, the question put
// before a read, and the engine's clipboard callbacks, which hand each
// request to ClipboardRequests with them.
#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/terminal/ClipboardRequests.h"
#include "OrvaneApp/terminal/TerminalView.h"

namespace orvane {

namespace {

// The static takes the environment's pasteboard at the first call and keeps it, so a later change
// of AppEnvironment::current() does not reach it. It comes back by reference because setPasteboard
// assigns through it.
std::shared_ptr<ClipboardPasteboard>& storedPasteboard() {
  static std::shared_ptr<ClipboardPasteboard> pasteboard = AppEnvironment::current().pasteboard;
  return pasteboard;
}

// Starts out null: until setSelectionPasteboard runs, requests for the selection or primary
// clipboard reach ClipboardRequests with a null pasteboard.
std::shared_ptr<ClipboardPasteboard>& storedSelectionPasteboard() {
  static std::shared_ptr<ClipboardPasteboard> pasteboard;
  return pasteboard;
}

}  // namespace

std::shared_ptr<ClipboardPasteboard> AppDelegate::pasteboard() { return storedPasteboard(); }

void AppDelegate::setPasteboard(std::shared_ptr<ClipboardPasteboard> pasteboard) {
  storedPasteboard() = std::move(pasteboard);
}

std::shared_ptr<ClipboardPasteboard> AppDelegate::selectionPasteboard() { return storedSelectionPasteboard(); }

void AppDelegate::setSelectionPasteboard(std::shared_ptr<ClipboardPasteboard> pasteboard) {
  storedSelectionPasteboard() = std::move(pasteboard);
}

// Selection and primary share one pasteboard. Null has two meanings here, a location outside these
// three or a selection pasteboard not set yet, and a caller cannot tell them apart from the
// result.
std::shared_ptr<ClipboardPasteboard> AppDelegate::pasteboard(plinket_clipboard_e location) {
  switch (location) {
    case PLINKET_CLIPBOARD_STANDARD: return pasteboard();
    case PLINKET_CLIPBOARD_SELECTION:
    case PLINKET_CLIPBOARD_PRIMARY: return selectionPasteboard();
    default: return nullptr;
  }
}

// A reference, so that assigning to it replaces the question asked by confirmReadCallback.
// writeClipboardCallback passes AppDelegate::confirm itself, so a replacement here leaves writes
// as they were.
AppDelegate::CloseConfirmation& AppDelegate::clipboardApproval() {
  static CloseConfirmation approval = &AppDelegate::confirm;
  return approval;
}

// The location goes along beside its pasteboard because the pasteboard alone does not tell a
// selection request from a primary one. The result of answerRead goes back to the engine
// unchanged.
plinket_clipboard_read_result_e AppDelegate::readClipboardCallback(void* userdata, plinket_clipboard_e location,
                                                                   void* state, const char* const* types,
                                                                   size_t count, bool list) {
  return ClipboardRequests::answerRead(TerminalView::fromUserdata(userdata), pasteboard(location), location, state,
                                       types, count, list);
}

void AppDelegate::confirmReadCallback(void* userdata, const plinket_clipboard_confirm_s* confirm, void* state,
                                      plinket_clipboard_request_e kind) {
  ClipboardRequests::answerConfirm(TerminalView::fromUserdata(userdata), confirm, state, kind, clipboardApproval());
}

void AppDelegate::writeClipboardCallback(void* userdata, plinket_clipboard_e location,
                                         const plinket_clipboard_content_s* contents, size_t count, bool confirm) {
  ClipboardRequests::answerWrite(TerminalView::fromUserdata(userdata), pasteboard(location), location, contents,
                                 count, confirm, &AppDelegate::confirm);
}

}  // namespace orvane
