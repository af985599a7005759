// The pasteboards that serve the engine's clipboards, the questions put to
// the user about them, and the engine's three clipboard callbacks, which
// hand each request to ClipboardRequests with them.
#pragma once

#include <memory>

#include "OrvaneApp/base/ClipboardPayload.h"
#include "OrvaneApp/terminal/ClipboardRequests.h"
#include "engine/plinket.h"

namespace orvane::EngineClipboard {

// The pasteboard of the standard clipboard: the application's environment
// sets it once; tests put one of their own here.
std::shared_ptr<ClipboardPasteboard> pasteboard();
void setPasteboard(std::shared_ptr<ClipboardPasteboard> pasteboard);
// The selection clipboard: the desktop's primary selection, set before the
// engine app is made; none where the desktop has no such thing.
std::shared_ptr<ClipboardPasteboard> selectionPasteboard();
void setSelectionPasteboard(std::shared_ptr<ClipboardPasteboard> pasteboard);
// The pasteboard serving an engine clipboard; none for one not served.
std::shared_ptr<ClipboardPasteboard> pasteboard(plinket_clipboard_e location);

// The user's answer to a question about the clipboard, set by the
// application; unset, every question is answered no.
ClipboardRequests::Approval& confirmation();
// The question put before a read; starts as confirmation().
ClipboardRequests::Approval& readApproval();

// Fills the runtime record's clipboard callbacks, and whether the engine
// may offer the selection clipboard at all.
void install(plinket_host_runtime_s& runtime);

}  // namespace orvane::EngineClipboard
