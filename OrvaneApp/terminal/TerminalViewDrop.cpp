// Dropping onto a terminal: files become their quoted paths, typed as a
// paste so that the engine's bracketed paste and safety checks apply.
#include "OrvaneApp/terminal/TerminalClipboard.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "platform/appkit/Dragging.h"

namespace orvane {

// Decides whether a drop may land on the terminal and then sends it to the engine as pasted text.
// Both drag entry points unpack the dragging info and go through the same check, which refuses
// while an upload overlay is up, without a surface, or when the source forbids copying. Text that
// is already prepared takes a shorter way in, with the overlay and surface checks only.
bool TerminalView::acceptsDrop(const platform::Pasteboard& pasteboard, bool sourceAllowsCopy) const {
  return uploadOverlay() == nullptr && surface_ != nullptr && sourceAllowsCopy &&
         TerminalFileDrop::text(pasteboard).has_value();
}

bool TerminalView::performDrop(const platform::Pasteboard& pasteboard, bool sourceAllowsCopy, uint32_t modifierFlags) {
  if (!acceptsDrop(pasteboard, sourceAllowsCopy)) return false;
  if (window() != nullptr) window()->makeFirstResponder(this);
  unmarkText();
  const bool optionHeld = (modifierFlags & platform::kModifierOption) != 0;
  // Holding Option skips the upload handler; a handler that returns false lets the drop fall
  // through to the paste.
  if (!optionHeld && onUploadDrop && onUploadDrop(pasteboard)) return true;
  // The optional can be dereferenced because acceptsDrop has found text on this pasteboard.
  const std::string text = *TerminalFileDrop::text(pasteboard);
  terminalSurfaceCalls().paste_text(surface_, text.data(), text.size());
  return true;
}

bool TerminalView::acceptsDragging(const platform::DraggingInfo& info) const {
  return acceptsDrop(info.pasteboard, info.sourceAllowsCopy);
}

bool TerminalView::performDragOperation(const platform::DraggingInfo& info) {
  return performDrop(info.pasteboard, info.sourceAllowsCopy, info.modifierFlags);
}

bool TerminalView::pasteDropped(std::string_view text) {
  if (surface_ == nullptr || uploadOverlay() != nullptr) return false;
  if (window() != nullptr) window()->makeFirstResponder(this);
  unmarkText();
  terminalSurfaceCalls().paste_text(surface_, text.data(), text.size());
  return true;
}

}  // namespace orvane
