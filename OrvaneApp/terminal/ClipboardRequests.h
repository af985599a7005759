// The engine's three clipboard requests on the application's side: reads
// answered from a pasteboard, reads that need the user's consent, and
// writes with or without a question. The standard clipboard and the
// selection clipboard are served; the selection clipboard is the desktop's
// primary selection, which a program also names as the primary one. A
// question runs on a later turn of the main queue and is modal, so the view
// and its surface are looked at again before and after it: a terminal
// that shuts down meanwhile has its read refused as it does, its question
// goes away, and a late answer does nothing. So does a read still waiting
// for another program's answer. A terminal has one question about a
// program's access open at a time: a read asked meanwhile is refused at
// once and a write dropped, so that a program asking in a loop cannot
// bury the user in questions.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/base/ClipboardPayload.h"
#include "engine/plinket.h"

namespace orvane {

class TerminalView;

namespace ClipboardRequests {

// (message, detail) -> approved.
using Approval = std::function<bool(const std::string&, const std::string&)>;

// Whether the engine's clipboard is one the application serves.
bool served(plinket_clipboard_e location);

// Another program's clipboard arrives later: `complete` or `deny` then
// runs on a later turn, once. Nothing of the asked types, known before
// returning, is NO_TYPE with neither called.
plinket_clipboard_read_result_e read(ClipboardPasteboard& pasteboard, plinket_clipboard_e location,
                                     const std::vector<std::string>& requested, bool list,
                                     std::function<void(const ClipboardPayload&)> complete,
                                     std::function<void()> deny);
// read() for the view's terminal: `deny` runs as the terminal shuts down
// when no answer has come by then, while its surface still takes it, and
// an answer after that does nothing. Without a surface, not served.
plinket_clipboard_read_result_e readFor(TerminalView& view, ClipboardPasteboard& pasteboard,
                                        plinket_clipboard_e location, const std::vector<std::string>& requested,
                                        bool list, std::function<void(const ClipboardPayload&)> complete,
                                        std::function<void()> deny);
// `askedAt`: how many of the view's clipboard questions had ended when the
// program asked for the read; one asked before the last ended is refused.
void confirmRead(TerminalView& view, std::optional<ClipboardPayload> payload, plinket_clipboard_request_e request,
                 Approval approval, std::function<void(const ClipboardPayload&)> complete,
                 std::function<void()> deny, std::optional<uint64_t> askedAt = std::nullopt);
void write(TerminalView& view, std::shared_ptr<ClipboardPasteboard> pasteboard, plinket_clipboard_e location,
           std::vector<ClipboardEntry> contents, bool confirm, Approval approval);

// The engine's requests as its callbacks hand them over: for the view
// their userdata names (none: not served), from the pasteboard serving
// the clipboard (none: not served).
plinket_clipboard_read_result_e answerRead(TerminalView* view, std::shared_ptr<ClipboardPasteboard> pasteboard,
                                           plinket_clipboard_e location, void* state, const char* const* types,
                                           size_t count, bool list);
void answerConfirm(TerminalView* view, const plinket_clipboard_confirm_s* confirm, void* state,
                   plinket_clipboard_request_e kind, Approval approval);
void answerWrite(TerminalView* view, std::shared_ptr<ClipboardPasteboard> pasteboard, plinket_clipboard_e location,
                 const plinket_clipboard_content_s* contents, size_t count, bool confirm, Approval approval);

}  // namespace ClipboardRequests

}  // namespace orvane
